// The built executable run as a user runs it, on files in a fresh directory.
#include <unistd.h>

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
  struct Case { const char* input; const char* output; };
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

}  // namespace
}  // namespace quillo

namespace quillo {
namespace {

// On a UTF-8 terminal the Shift-JIS console text is shown converted.
TEST(Cli, TerminalShowsUtf8) {
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1) for a terminal";
  testing::Workspace ws;
  std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/script -qec '" + std::string(QUILLO_BINARY) +
                        " x.doc' /dev/null";
  testing::RunResult r = testing::runBinary(ws.dir, {"-c", command}, "/bin/sh");
  EXPECT_NE(r.out.find("拡張子が受領メールでも送付メールでもありません。"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quillo
