// Every point where a run can fail, made to fail: each read, write, close,
// create, delete and allocation of representative runs in turn. The run must
// end with the failure's code and its one report, and lose nothing.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "driver/file_helpers.h"
#include "driver/program.h"
#include "platform/faults.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::driver {
namespace {

using platform::FaultOp;
using testing::crlf;
using testing::messageLines;
using testing::Workspace;

struct Scenario {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> inputs;
  std::set<std::string> outputs;  // files the run may create
};

std::vector<Scenario> scenarios() {
  std::string longLine(200, 'w');
  return {
      {"preprocess", {"mail.txt"}, {{"mail.txt", crlf({"Hi", "> quoted", ">> deeper", "Bye"})}}, {"mail.out"}},
      {"postprocess with reports",
       {"reply.mpp"},
       {{"reply.mpp", crlf({"@~1", "text", "@incn(sig.txt)", "@incl(inc.txt)", longLine})},
        {"sig.txt", crlf({"--", "me"})},
        {"inc.txt", crlf({"@i+", "included text", "@sep"})}},
       {"reply.txt", "reply.err"}},
      {"postprocess without reports", {"reply.mpp"}, {{"reply.mpp", crlf({"a", "b"})}}, {"reply.txt", "reply.err"}},
  };
}

struct Outcome {
  int code;
  std::string err;
  bool fired;
};

Outcome runWithFault(const Workspace& ws, const Scenario& s, FaultOp op, long nth, int error) {
  std::FILE* err = std::tmpfile();
  platform::Console console;
  console.errFd = ::fileno(err);
  console.outFd = ::fileno(err);
  std::vector<std::string> params{"C:\\Q"};
  params.insert(params.end(), s.args.begin(), s.args.end());
  Program program = makeProgram(params, console, ws.dir);
  platform::armFault(op, nth, error);
  int code = runProgram(program);
  bool fired = platform::faultPlan().fired;
  platform::disarmFaults();
  Outcome o{code, testing::contentsOf(err), fired};
  std::fclose(err);
  return o;
}

void expectNothingLost(const Workspace& ws, const Scenario& s, const std::string& what) {
  for (const auto& [name, bytes] : s.inputs) EXPECT_EQ(ws.read(name), bytes) << what << ": " << name;
  for (const std::string& name : ws.list()) {
    EXPECT_TRUE(s.inputs.count(name) || s.outputs.count(name)) << what << ": touched " << name;
  }
}

TEST(Failures, EveryInjectedIoFaultEndsTheRunCleanly) {
  struct Kind { FaultOp op; int error; const char* name; };
  const Kind kinds[] = {{FaultOp::Read, EIO, "read"},     {FaultOp::Write, ENOSPC, "write"},
                        {FaultOp::Close, EIO, "close"},   {FaultOp::Delete, EACCES, "delete"},
                        {FaultOp::Create, EACCES, "create"}};
  for (const Scenario& s : scenarios()) {
    for (const Kind& k : kinds) {
      long failed = 0;
      for (long nth = 1;; ++nth) {
        Workspace ws;
        for (const auto& [name, bytes] : s.inputs) ws.write(name, bytes);
        Outcome o = runWithFault(ws, s, k.op, nth, k.error);
        std::string what = s.name + ", " + k.name + " #" + std::to_string(nth);
        expectNothingLost(ws, s, what);
        if (!o.fired) {
          EXPECT_EQ(o.code, 0) << what;
          break;
        }
        ++failed;
        std::vector<std::string> lines = messageLines(o.err);
        ASSERT_FALSE(lines.empty()) << what;
        if (k.op == FaultOp::Create) {
          // A file that cannot be created is an open failure: its message, exit 3.
          EXPECT_EQ(o.code, 3) << what;
          EXPECT_EQ(lines.back().rfind(testing::sj("ファイルが書き込みで開けませんでした。"), 0), 0u) << what;
        } else {
          EXPECT_EQ(o.code, k.error) << what;
          EXPECT_EQ(lines.back().rfind(std::string("quillo: cannot ") + k.name + " ", 0), 0u) << what << o.err;
          EXPECT_NE(lines.back().find(std::strerror(k.error)), std::string::npos) << what;
          for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("quillo: "), std::string::npos) << what << ": a second report";
          }
        }
        ASSERT_LT(nth, 1000) << what;
      }
      if (k.op != FaultOp::Delete || s.name == "postprocess without reports") {
        EXPECT_GT(failed, 0) << s.name << ": no " << k.name << " was made to fail";
      }
    }
  }
}

TEST(Failures, EveryAllocationFailureEndsWith203) {
  for (const Scenario& s : scenarios()) {
    long failed = 0;
    for (long nth = 1;; ++nth) {
      Workspace ws;
      for (const auto& [name, bytes] : s.inputs) ws.write(name, bytes);
      Outcome o = runWithFault(ws, s, FaultOp::Allocate, nth, ENOMEM);
      std::string what = s.name + ", allocation #" + std::to_string(nth);
      expectNothingLost(ws, s, what);
      if (!o.fired) break;
      ++failed;
      EXPECT_EQ(o.code, 203) << what;
      std::vector<std::string> lines = messageLines(o.err);
      ASSERT_FALSE(lines.empty()) << what;
      EXPECT_EQ(lines.back(), "quillo: out of memory") << what;
      ASSERT_LT(nth, 100000) << what;
    }
    EXPECT_GT(failed, 10) << s.name;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// A real shortage: the executable under a bounded address space, given a
// line far larger than the bound.
TEST(Failures, RealOutOfMemoryEndsWith203) {
  Workspace ws;
  {
    std::ofstream f(ws.path("mail.txt"), std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < 300; ++i) f << block;
  }
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{256ull << 20, 256ull << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    ::dup2(::fileno(err), 2);
    if (::chdir(ws.dir.c_str()) != 0) ::_exit(126);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, "mail.txt", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 203);
  EXPECT_EQ(testing::contentsOf(err), "quillo: out of memory\n\r");
  std::fclose(err);
}
#endif

// A closed output pipe is a write failure (EPIPE), not a silent death.
TEST(Failures, ClosedPipeEndsWithEpipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(::fileno(err), 2);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EPIPE);
  EXPECT_EQ(messageLines(testing::contentsOf(err)).size(), 1u);
  std::fclose(err);
}

TEST(Failures, RemovingAMissingFileIsSuccess) {
  Workspace ws;
  EXPECT_NO_THROW(removeFile(ws.path("missing.err"), "MISSING.ERR"));
  ws.write("one.err", "x");
  removeFile(ws.path("one.err"), "ONE.ERR");
  EXPECT_FALSE(ws.exists("one.err"));
}

// A real full device: a small file system of its own, where the mount is
// allowed. The earlier mail survives whole and nothing else is left.
TEST(Failures, FullDeviceKeepsTheEarlierOutput) {
  Workspace ws;
  ws.makeDir("small");
  if (::mount("tmpfs", ws.path("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "filler line number " + std::to_string(i) + "\r\n";
  ws.write("reply.mpp", big);
  ws.write("small/reply.mpp", "@incn(../reply.mpp)\r\n");
  ws.write("small/reply.txt", "earlier mail\r\n");
  testing::RunResult r = testing::runBinary(ws.path("small"), {"reply.mpp"});
  std::vector<std::string> left = ws.list("small");
  std::string kept = ws.read("small/reply.txt");
  ::umount(ws.path("small").c_str());
  EXPECT_EQ(r.code, ENOSPC) << r.err;
  EXPECT_EQ(messageLines(r.err).size(), 1u);
  EXPECT_EQ(kept, "earlier mail\r\n");
  EXPECT_EQ(left, (std::vector<std::string>{"reply.mpp", "reply.txt"}));
}

TEST(Failures, DirectoryInput) {
  Workspace ws;
  ws.makeDir("dir.mpp");
  EXPECT_EQ(testing::runBinary(ws.dir, {"dir.mpp"}).code, 3);
}

}  // namespace
}  // namespace quillo::driver
