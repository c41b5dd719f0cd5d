// Every point where a run can fail, made to fail: each read, write, close,
// create, link, rename, delete and allocation of representative runs in
// turn, and each interrupted by a signal. The run must end with the
// failure's code and its one report, and lose nothing.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "io/session.h"
#include "platform/faults.h"
#include "platform/interrupt_cleanup.h"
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
  std::map<std::string, std::string> earlier;  // outputs of an earlier run, each replaced or kept whole
  std::set<std::string> outputs;               // files the run may create
};

std::vector<Scenario> scenarios() {
  std::string longLine(200, 'w');
  return {
      {"preprocess",
       {"mail.txt"},
       {{"mail.txt", crlf({"Hi", "> quoted", ">> deeper", "Bye"})}},
       {{"mail.out", "earlier reply text\r\n"}},
       {"mail.out"}},
      {"postprocess with reports",
       {"reply.mpp"},
       {{"reply.mpp", crlf({"@~1", "text", "@incn(sig.txt)", "@incl(inc.txt)", longLine})},
        {"sig.txt", crlf({"--", "me"})},
        {"inc.txt", crlf({"@i+", "included text", "@sep"})}},
       {{"reply.txt", "earlier mail\r\n"}},
       {"reply.txt", "reply.err"}},
      {"postprocess without reports",
       {"reply.mpp"},
       {{"reply.mpp", crlf({"a", "b"})}},
       {{"reply.txt", "earlier mail\r\n"}, {"reply.err", "earlier log\r\n"}},
       {"reply.txt", "reply.err"}},
  };
}

// A large run without reports: many reads and several writes of the mail,
// and an earlier error log to remove.
Scenario largeScenario() {
  std::string reply = "@incn(sig.txt)\r\n";
  for (int i = 0; i < 30000; ++i) {
    reply +=
        "line " + std::to_string(i) + " of a long reply that is filled at the break column and goes on\r\n";
  }
  return {"large postprocess",
          {"reply.mpp"},
          {{"reply.mpp", reply}, {"sig.txt", "--\r\nme\r\n"}},
          {{"reply.txt", "earlier mail\r\n"}, {"reply.err", "earlier log\r\n"}},
          {"reply.txt", "reply.err"}};
}

void layOut(const Workspace& ws, const Scenario& s) {
  for (const auto& [name, bytes] : s.inputs) ws.write(name, bytes);
  for (const auto& [name, bytes] : s.earlier) ws.write(name, bytes);
}

// What each output holds: its bytes, or nullopt when there is none.
using OutputState = std::map<std::string, std::optional<std::string>>;

OutputState outputState(const Workspace& ws, const Scenario& s) {
  OutputState state;
  for (const std::string& name : s.outputs) {
    state[name] = ws.exists(name) ? std::optional<std::string>(ws.read(name)) : std::nullopt;
  }
  return state;
}

OutputState earlierState(const Scenario& s) {
  OutputState state;
  for (const std::string& name : s.outputs) {
    auto it = s.earlier.find(name);
    state[name] = it == s.earlier.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  return state;
}

Program programFor(const Workspace& ws, const Scenario& s, const platform::Console& console) {
  std::vector<std::string> params{"C:\\Q"};
  params.insert(params.end(), s.args.begin(), s.args.end());
  return makeProgram(params, console, ws.dir);
}

// The outputs a complete run leaves.
OutputState completeState(const Scenario& s) {
  Workspace ws;
  layOut(ws, s);
  Program program = programFor(ws, s, platform::Console{-1, -1});
  EXPECT_EQ(runProgram(program), 0) << s.name;
  return outputState(ws, s);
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
  Program program = programFor(ws, s, console);
  platform::armFault(op, nth, error);
  int code = runProgram(program);
  bool fired = platform::faultPlan().fired;
  platform::disarmFaults();
  Outcome o{code, testing::contentsOf(err), fired};
  std::fclose(err);
  return o;
}

// The inputs unchanged, no file but the inputs and outputs in the
// directory, and each output as the earlier run left it or, once the run
// had begun to publish (`published`), as a complete run leaves it.
void expectNothingLost(const Workspace& ws, const Scenario& s, const std::string& what,
                       const OutputState* complete = nullptr, bool published = false) {
  for (const auto& [name, bytes] : s.inputs) EXPECT_EQ(ws.read(name), bytes) << what << ": " << name;
  for (const std::string& name : ws.list()) {
    EXPECT_TRUE(s.inputs.count(name) || s.outputs.count(name)) << what << ": touched " << name;
  }
  if (!complete) return;
  OutputState now = outputState(ws, s);
  OutputState before = earlierState(s);
  for (const std::string& name : s.outputs) {
    bool asBefore = now[name] == before[name];
    bool asComplete = now[name] == complete->at(name);
    EXPECT_TRUE(asBefore || (published && asComplete))
        << what << ": " << name << " holds " << now[name].value_or("(nothing)");
  }
}

// Whether a failure at the Nth call of `op` comes after the first output
// took its final name.
bool afterFirstPublish(FaultOp op, long nth) {
  return op == FaultOp::Delete || (op == FaultOp::Rename && nth > 1);
}

// Named temporaries for as long as it lives: a failing assertion that
// leaves the test does not leave the setting on for the tests after it.
struct NamedTemporaries {
  explicit NamedTemporaries(bool on) { platform::forceNamedTemporaries() = on; }
  ~NamedTemporaries() { platform::forceNamedTemporaries() = false; }
  NamedTemporaries(const NamedTemporaries&) = delete;
  NamedTemporaries& operator=(const NamedTemporaries&) = delete;
};

TEST(Failures, EveryInjectedIoFaultEndsTheRunCleanly) {
  struct Kind {
    FaultOp op;
    int error;
    const char* name;
    int code;
    const char* said;  // after the file's name
  };
  const Kind kinds[] = {{FaultOp::Read, EIO, "read", EIO, " を読み込めません: "},
                        {FaultOp::Write, ENOSPC, "write", ENOSPC, " に書き込めません: "},
                        {FaultOp::Close, EIO, "close", EIO, " を閉じられません: "},
                        {FaultOp::Delete, EACCES, "delete", EACCES, " を削除できません: "},
                        {FaultOp::Create, EACCES, "create", 3, ""},
                        {FaultOp::Link, EMLINK, "link", EMLINK, " をリンクできません: "},
                        {FaultOp::Rename, EXDEV, "rename", EXDEV, " の名前を変えられません: "},
                        // errno 1 to 4 would read as the program's own codes.
                        {FaultOp::Write, EPERM, "write", EIO, " に書き込めません: "}};
  for (bool named : {false, true}) {
    NamedTemporaries scope(named);
    for (const Scenario& s : scenarios()) {
      OutputState complete = completeState(s);
      for (const Kind& k : kinds) {
        if (named && k.op == FaultOp::Link) continue;  // a named temporary needs no link
        long failed = 0;
        for (long nth = 1;; ++nth) {
          Workspace ws;
          layOut(ws, s);
          Outcome o = runWithFault(ws, s, k.op, nth, k.error);
          std::string what =
              s.name + (named ? " (named temporaries), " : ", ") + k.name + " #" + std::to_string(nth);
          expectNothingLost(ws, s, what, &complete, !o.fired || afterFirstPublish(k.op, nth));
          if (!o.fired) {
            EXPECT_EQ(o.code, 0) << what;
            break;
          }
          ++failed;
          std::vector<std::string> lines = messageLines(o.err);
          ASSERT_FALSE(lines.empty()) << what;
          EXPECT_EQ(o.code, k.code) << what;
          if (k.op == FaultOp::Create) {
            // A file that cannot be created is an open failure: its message, exit 3.
            EXPECT_EQ(lines.back().rfind(testing::sj("ファイルが書き込みで開けませんでした。"), 0), 0u)
                << what;
          } else {
            EXPECT_EQ(lines.back().rfind("quillo: C:", 0), 0u) << what << o.err;
            EXPECT_NE(lines.back().find(testing::sj(k.said) + std::strerror(k.error)), std::string::npos)
                << what << o.err;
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
}

// A signal at every point of a large run, raised from the fault hook in a
// child process: the child dies of it, and the directory holds the inputs
// and the earlier outputs exactly as they were (or, once publishing began,
// the complete outputs), and nothing else.
TEST(Failures, InterruptedAtEveryPointLeavesNoTrace) {
  const FaultOp ops[] = {FaultOp::Create, FaultOp::Read,   FaultOp::Write, FaultOp::Close,
                         FaultOp::Link,   FaultOp::Rename, FaultOp::Delete};
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  Scenario s = largeScenario();
  OutputState complete = completeState(s);
  for (bool named : {false, true}) {
    for (FaultOp op : ops) {
      long interrupted = 0;
      for (long nth = 1;; ++nth) {
        Workspace ws;
        layOut(ws, s);
        int sig = signals[nth % 3];
        pid_t pid = ::fork();
        if (pid == 0) {
          platform::forceNamedTemporaries() = named;
          platform::installInterruptCleanup();
          Program program = programFor(ws, s, platform::Console{-1, -1});
          platform::armFault(op, nth, 0, sig);
          ::_exit(runProgram(program));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        std::string what = std::string(named ? "named, " : "unnamed, ") + "op " +
                           std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth);
        if (WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 0) << what;
          expectNothingLost(ws, s, what, &complete, true);
          break;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << what;
        EXPECT_EQ(WTERMSIG(status), sig) << what;
        ++interrupted;
        expectNothingLost(ws, s, what, &complete, afterFirstPublish(op, nth));
        ASSERT_LT(nth, 1000) << what;
      }
      if (!(named && op == FaultOp::Link)) {
        EXPECT_GT(interrupted, 0) << "op " << static_cast<int>(op);
      }
    }
  }
}

TEST(Failures, EveryAllocationFailureEndsWith203) {
  for (const Scenario& s : scenarios()) {
    OutputState complete = completeState(s);
    long failed = 0;
    for (long nth = 1;; ++nth) {
      Workspace ws;
      layOut(ws, s);
      Outcome o = runWithFault(ws, s, FaultOp::Allocate, nth, ENOMEM);
      std::string what = s.name + ", allocation #" + std::to_string(nth);
      expectNothingLost(ws, s, what, &complete, !o.fired);
      if (!o.fired) break;
      ++failed;
      EXPECT_EQ(o.code, 203) << what;
      std::vector<std::string> lines = messageLines(o.err);
      ASSERT_FALSE(lines.empty()) << what;
      EXPECT_EQ(lines.back(), testing::sj("quillo: メモリが足りません")) << what;
      ASSERT_LT(nth, 100000) << what;
    }
    EXPECT_GT(failed, 10) << s.name;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// A real shortage: the executable under a bounded address space, given a
// line far larger than the bound to fill at UAX #14's opportunities, which
// holds it whole (the other modes hold a piece of it at a time).
TEST(Failures, RealOutOfMemoryEndsWith203) {
  Workspace ws;
  {
    std::ofstream f(ws.path("reply.mpp"), std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < 300; ++i) f << block;
  }
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{256ull << 20, 256ull << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    ::dup2(::fileno(err), 2);
    if (::chdir(ws.dir.c_str()) != 0 || !::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::execl(QUILLO_BINARY, QUILLO_BINARY, "--post", "reply.mpp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 203);
  EXPECT_EQ(testing::contentsOf(err), "quillo: メモリが足りません\n");  // as a filter says it
  std::fclose(err);
}
#endif

// A closed output pipe is a write failure (EPIPE), not a silent death.
TEST(Failures, ClosedPipeEndsWithEpipe) {
  Workspace ws;
  testing::RunResult r = testing::runBinaryIntoClosedPipe(ws.dir, {});
  EXPECT_EQ(r.code, EPIPE);
  EXPECT_EQ(messageLines(r.err).size(), 1u);
}

TEST(Failures, RemovingAMissingFileIsSuccess) {
  Workspace ws;
  EXPECT_NO_THROW(io::removeFile({"MISSING.ERR", ws.path("missing.err")}));
  ws.write("one.err", "x");
  io::removeFile({"ONE.ERR", ws.path("one.err")});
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
