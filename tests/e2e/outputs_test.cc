// The executable's outputs as a user meets them: an earlier mail is
// replaced only by a complete one, links are replaced and never followed,
// and runs at once on one reply, or runs cut short by a signal, leave
// nothing half done.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::crlf;
using testing::runBinary;
using testing::Workspace;

const std::string kLong(80, 'x');  // one token wider than the line: reported

// The executable started on `input` in `dir`, its console discarded.
pid_t startQuillo(const std::string& dir, const char* input) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, input, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

bool isRegular(const Workspace& ws, const std::string& name) {
  struct stat st;
  return ::lstat(ws.path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(Outputs, LinksAtTheOutputNamesAreReplaced) {
  Workspace ws;
  ws.makeDir("mail");
  ws.makeDir("outside");
  ws.write("outside/v1", "one");
  ws.write("outside/v2", "two");
  ASSERT_EQ(::symlink("../outside/v1", ws.path("mail/reply.txt").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/v2", ws.path("mail/reply.err").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/new", ws.path("mail/mail.out").c_str()), 0);
  ws.write("mail/reply.mpp", crlf({kLong}));
  ws.write("mail/mail.txt", crlf({"> hi"}));
  EXPECT_EQ(runBinary(ws.path("mail"), {"reply.mpp"}).code, 0);
  EXPECT_EQ(runBinary(ws.path("mail"), {"mail.txt"}).code, 0);
  for (const char* name : {"mail/reply.txt", "mail/reply.err", "mail/mail.out"}) {
    EXPECT_TRUE(isRegular(ws, name)) << name;
  }
  EXPECT_EQ(ws.read("mail/reply.txt"), crlf({"", kLong}));
  EXPECT_EQ(ws.read("mail/mail.out"), crlf({"@~2", " hi"}));
  // Nothing reported: the link to the earlier log goes, its target stays.
  ASSERT_EQ(::unlink(ws.path("mail/reply.err").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/v2", ws.path("mail/reply.err").c_str()), 0);
  ws.write("mail/reply.mpp", crlf({"short"}));
  EXPECT_EQ(runBinary(ws.path("mail"), {"reply.mpp"}).code, 0);
  EXPECT_FALSE(ws.exists("mail/reply.err"));
  EXPECT_EQ(ws.read("outside/v1"), "one");
  EXPECT_EQ(ws.read("outside/v2"), "two");
  EXPECT_EQ(ws.list("outside"), (std::vector<std::string>{"v1", "v2"}));
}

TEST(Outputs, AnErrorLogThatCannotBeMadeChangesNeither) {
  Workspace ws;
  ws.write("reply.txt", "earlier mail\r\n");
  ws.makeDir("reply.err");
  ws.write("reply.mpp", crlf({"new text"}));
  testing::RunResult r = runBinary(ws.dir, {"reply.mpp"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err.rfind(testing::sj("ファイルが書き込みで開けませんでした。"), 0), 0u);
  EXPECT_EQ(ws.read("reply.txt"), "earlier mail\r\n");
  EXPECT_EQ(ws.list(), (std::vector<std::string>{"reply.err", "reply.mpp", "reply.txt"}));
}

// A configuration whose error log differs from the mail only in letter
// case names one file twice: the log cannot be opened, and neither file
// changes, whatever the directory held before.
TEST(Outputs, OutputNamesEqualButForCaseAreOneFile) {
  const std::vector<std::vector<std::string>> earlier = {{}, {"REPLY.TXT"}, {"REPLY.txt"}};
  for (const std::vector<std::string>& names : earlier) {
    SCOPED_TRACE(names.empty() ? "no earlier file" : names[0]);
    Workspace ws;
    ws.write("C.INI", "ErrorFileOutExt=.txt\n");
    ws.write("REPLY.MPP", crlf({kLong}));  // reported: the log has a line
    for (const std::string& name : names) ws.write(name, "earlier\r\n");
    std::vector<std::string> before = ws.list();
    testing::RunResult r = runBinary(ws.dir, {"-ini:C.INI", "REPLY.MPP"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find(testing::sj("ファイルが書き込みで開けませんでした。")), std::string::npos);
    EXPECT_EQ(ws.list(), before);
    for (const std::string& name : names) EXPECT_EQ(ws.read(name), "earlier\r\n");
  }
}

// Three runs at once on one reply, many times over: each ends well, and
// what is left is what one complete run leaves.
TEST(Outputs, ConcurrentRunsOnOneReply) {
  Workspace ws;
  ws.write("reply.mpp", crlf({"@~1", "a reply of a few words"}));
  ws.write("reply.err", "earlier log\r\n");
  for (int round = 0; round < 500; ++round) {
    pid_t pids[3];
    for (pid_t& pid : pids) {
      pid = startQuillo(ws.dir, "reply.mpp");
    }
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": " << status;
    }
    ASSERT_EQ(ws.list(), (std::vector<std::string>{"reply.mpp", "reply.txt"})) << "round " << round;
    ASSERT_EQ(ws.read("reply.txt"), crlf({">a reply of a few words"})) << "round " << round;
  }
}

// A real signal while the run waits for more input: the earlier outputs
// stay exactly as they were and no file of the run is left.
TEST(Outputs, SignalDuringARunKeepsTheEarlierFiles) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    Workspace ws;
    ws.write("reply.txt", "earlier mail\r\n");
    ws.write("reply.err", "earlier log\r\n");
    ASSERT_EQ(::mkfifo(ws.path("reply.mpp").c_str(), 0600), 0);
    pid_t pid = startQuillo(ws.dir, "reply.mpp");
    int fifo = ::open(ws.path("reply.mpp").c_str(), O_WRONLY);  // waits for the run to open it
    ASSERT_GE(fifo, 0);
    std::string chunk;
    for (int i = 0; i < 20000; ++i) chunk += "a line of the reply that is being written " + kLong + "\r\n";
    ASSERT_EQ(::write(fifo, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the run now waits for more
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fifo);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(ws.read("reply.txt"), "earlier mail\r\n");
    EXPECT_EQ(ws.read("reply.err"), "earlier log\r\n");
    EXPECT_EQ(ws.list(), (std::vector<std::string>{"reply.err", "reply.mpp", "reply.txt"}));
  }
}

}  // namespace
}  // namespace quillo
