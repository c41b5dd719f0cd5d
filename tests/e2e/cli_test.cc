// The built executable run as a user runs it, on files in a fresh directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::crlf;
using testing::runBinary;
using testing::sj;
using testing::Workspace;

const std::string kMail = crlf({"Hello", "> quoted"});
const std::string kReply = crlf({"@~1", "Hello", "@~2", " quoted"});

TEST(Cli, NamesAsUsersWriteThem) {
  Workspace ws;
  struct Case {
    const char* input;
    const char* output;
  };
  for (const Case& c : {Case{"mail.txt", "mail.out"}, Case{"MAIL.TXT", "MAIL.OUT"},
                        Case{"Mail.Txt", "Mail.OUT"}, Case{"reply-to-tanaka.txt", "reply-to-tanaka.out"},
                        Case{"mail.txtx", "mail.out"}, Case{"受信メール.txt", "受信メール.out"}}) {
    ws.write(c.input, kMail);
    testing::RunResult r = runBinary(ws.dir, {c.input});
    EXPECT_EQ(r.code, 0) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(ws.read(c.output), kReply) << c.input;
    EXPECT_EQ(ws.read(c.input), kMail) << c.input;
    std::remove(ws.path(c.output).c_str());
    std::remove(ws.path(c.input).c_str());
  }
}

TEST(Cli, DeepDirectoryAbsoluteAndRelative) {
  Workspace ws;
  std::string sub;
  for (int i = 0; i < 12; ++i) sub += (i ? "/" : "") + std::string("directory-level-") + std::to_string(i);
  ws.makeDir(sub);
  ASSERT_GT((ws.dir + "/" + sub).size(), 200u);
  ws.write(sub + "/mail.txt", kMail);
  testing::RunResult abs = runBinary("/", {ws.dir + "/" + sub + "/mail.txt"});
  EXPECT_EQ(abs.code, 0) << abs.err;
  EXPECT_EQ(ws.read(sub + "/mail.out"), kReply);
  std::remove(ws.path(sub + "/mail.out").c_str());
  testing::RunResult rel = runBinary(ws.dir, {sub + "/mail.txt"});
  EXPECT_EQ(rel.code, 0) << rel.err;
  EXPECT_EQ(ws.read(sub + "/mail.out"), kReply);
}

TEST(Cli, FailuresThatEndTheRun) {
  Workspace ws;
  testing::RunResult missing = runBinary(ws.dir, {"nothing.txt"});
  EXPECT_EQ(missing.code, 3);
  EXPECT_EQ(missing.err.rfind(sj("ファイルが読み込みで開けませんでした。"), 0), 0u);
  ws.makeDir("folder.txt");
  EXPECT_EQ(runBinary(ws.dir, {"folder.txt"}).code, 3);
  EXPECT_EQ(ws.list(), std::vector<std::string>{"folder.txt"});
}

TEST(Cli, OutputWriteFailureEndsWithErrno) {
  Workspace ws;
  // The usage text to a full device: ENOSPC, one report line.
  std::string script = "exec " + std::string(QUILLO_BINARY) + " >/dev/full";
  testing::RunResult r = runBinary(ws.dir, {"-c", script}, "/bin/sh");
  EXPECT_EQ(r.code, 28);
  EXPECT_EQ(testing::messageLines(r.err).size(), 1u);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos);
}

// A name is bound to the host file it names: characters that Shift-JIS
// would merge, and raw Shift-JIS beside its UTF-8 twin, each read and
// write only their own files, named in their own bytes.
TEST(Cli, NamesReadAndWriteTheirOwnFiles) {
  Workspace ws;
  struct Case {
    std::string input;
    std::string output;
    std::string twin;
  };
  const Case cases[] = {
      {"〜.mpp", "〜.txt", "～.mpp"},  // U+301C beside U+FF5E
      {"～.mpp", "～.txt", "〜.mpp"},
      {"\x82\xa0.mpp", "\x82\xa0.txt", "あ.mpp"},  // raw Shift-JIS beside UTF-8
      {"あ.mpp", "あ.txt", "\x82\xa0.mpp"},
      {"¥.mpp", "¥.txt", ""},
      {"−.txt", "−.out", "－.txt"},  // U+2212 beside U+FF0D
  };
  for (const Case& c : cases) {
    ws.write(c.input, "own\r\n");
    if (!c.twin.empty()) ws.write(c.twin, "twin\r\n");
    testing::RunResult r = runBinary(ws.dir, {c.input});
    EXPECT_EQ(r.code, 0) << c.input << r.err;
    std::string expected = c.output.ends_with(".out") ? crlf({"@~1", "own"}) : crlf({"own"});
    EXPECT_EQ(ws.read(c.output), expected) << c.input;
    std::vector<std::string> names{c.input, c.output};
    if (!c.twin.empty()) names.push_back(c.twin);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ws.list(), names) << c.input;
    for (const std::string& name : names) std::remove(ws.path(name).c_str());
  }
}

// A name longer than the host allows names no file; it is never cut into
// another name.
TEST(Cli, NamesTooLongForTheHost) {
  Workspace ws;
  for (const std::string& name :
       {std::string(5000, 'a') + ".mpp", std::string(300, 'b') + ".txt", std::string(4093, 'c') + ".mpp"}) {
    testing::RunResult r = runBinary(ws.dir, {name});
    EXPECT_EQ(r.code, 3) << name.size();
    EXPECT_EQ(r.err.rfind(sj("ファイルが読み込みで開けませんでした。"), 0), 0u) << name.size();
  }
  EXPECT_TRUE(ws.list().empty());
}

// Started with standard input, output and error closed, the run's files
// hold only their own text.
TEST(Cli, ClosedStandardDescriptors) {
  Workspace ws;
  ws.write("reply.mpp", crlf({"@~1", "text", std::string(80, 'x')}));
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(ws.dir.c_str()) != 0) ::_exit(126);
    ::close(0);
    ::close(1);
    ::close(2);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, "reply.mpp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Workspace usual;
  usual.write("reply.mpp", ws.read("reply.mpp"));
  ASSERT_EQ(runBinary(usual.dir, {"reply.mpp"}).code, 0);
  EXPECT_EQ(ws.read("reply.txt"), crlf({">text", ">", ">" + std::string(80, 'x')}));
  EXPECT_EQ(ws.read("reply.txt"), usual.read("reply.txt"));
  EXPECT_EQ(ws.read("reply.err"), usual.read("reply.err"));
}

// A working directory deeper than the host can name: the run says so and
// ends with 3, looking nothing up.
TEST(Cli, WorkingDirectoryThatCannotBeKnown) {
  Workspace ws;
  const std::string level(200, 'd');
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(ws.dir.c_str()) != 0) ::_exit(126);
    for (int i = 0; i < 25; ++i) {
      if (::mkdir(level.c_str(), 0700) != 0 || ::chdir(level.c_str()) != 0) ::_exit(125);
    }
    int fd = ::open("reply.mpp", O_WRONLY | O_CREAT, 0600);
    ::close(fd);
    ::dup2(::fileno(err), 2);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, "reply.mpp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(testing::contentsOf(err),
            sj("quillo: 作業ディレクトリがわかりません: ") + "File name too long\n\r");
  std::fclose(err);
  // Removed from the bottom up: the path is too long to name at once.
  pid = ::fork();
  if (pid == 0) {
    if (::chdir(ws.dir.c_str()) != 0) ::_exit(126);
    int depth = 0;
    while (depth < 25 && ::chdir(level.c_str()) == 0) ++depth;
    ::unlink("reply.mpp");
    for (; depth > 0; --depth) {
      if (::chdir("..") != 0 || ::rmdir(level.c_str()) != 0) ::_exit(1);
    }
    ::_exit(0);
  }
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(ws.list().empty());
}

}  // namespace
}  // namespace quillo

namespace quillo {
namespace {

// On a UTF-8 terminal the Shift-JIS console text is shown converted.
TEST(Cli, TerminalShowsUtf8) {
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1) for a terminal";
  testing::Workspace ws;
  std::string command =
      "LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/script -qec '" + std::string(QUILLO_BINARY) + " x.doc' /dev/null";
  testing::RunResult r = testing::runBinary(ws.dir, {"-c", command}, "/bin/sh");
  EXPECT_NE(r.out.find("拡張子が受領メールでも送付メールでもありません。"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quillo
