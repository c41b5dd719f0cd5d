// The filter modes as the real binary meets them: standard input that is a
// pipe, a file, empty or a terminal; standard output that is closed or the
// very file being read; includes of standard input itself.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/workspace.h"

namespace quillo {
namespace {

using testing::runBinary;
using testing::Workspace;

testing::RunResult shell(const Workspace& ws, const std::string& command) {
  return runBinary(ws.dir, {"-c", command}, "/bin/sh");
}

const std::string kQuillo = QUILLO_BINARY;

TEST(FilterPipes, StandardInputOfEveryKind) {
  Workspace ws;
  ws.write("reply.mpp", "@setv(rp,10)\nあいうえおかきくけこさしすせそ\n");
  const std::string filled = "あいうえお\nかきくけこ\nさしすせそ\n";
  testing::RunResult piped = shell(ws, "cat reply.mpp | " + kQuillo + " --post");
  EXPECT_EQ(piped.code, 0);
  EXPECT_EQ(piped.out, filled);
  testing::RunResult file = shell(ws, kQuillo + " --post - < reply.mpp");
  EXPECT_EQ(file.out, filled);
  testing::RunResult empty = shell(ws, kQuillo + " --pre < /dev/null");
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "");
  // A pipe longer than one read, which first holds only ASCII text: the
  // UTF-8 after it still arrives whole.
  testing::RunResult longPipe =
      shell(ws, "{ yes abc | head -c 200000; printf '\\nあいう\\n'; } | " + kQuillo + " --post | tail -n 1");
  EXPECT_EQ(longPipe.out, "あいう\n");

  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1) for a terminal";
  // A terminal: the text typed, then Ctrl-D; the terminal echoes it first.
  testing::RunResult tty =
      shell(ws, "printf 'あいう\\n\\004' | /usr/bin/script -qec '" + kQuillo + " --post' /dev/null");
  EXPECT_EQ(tty.code, 0);
  EXPECT_EQ(tty.out, "あいう\r\nあいう\r\n");
}

// Standard output and standard error on one pipe, as a terminal has them:
// every report comes between lines of the text, also where the text's
// writing fills a block in the middle of a line.
TEST(FilterPipes, AReportNeverCutsALineOfText) {
  Workspace ws;
  std::string reply = "@~1\n";
  for (int i = 0; i < 20000; ++i) reply += std::string(80, 'x') + "\n";  // each line reported
  ws.write("reply.mpp", reply);
  for (const char* rule : {"tokens", "unicode"}) {
    SCOPED_TRACE(rule);
    testing::RunResult r = shell(ws, kQuillo + " --post --line-break=" + rule + " < reply.mpp 2>&1");
    std::size_t text = 0, reports = 0;
    for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
      end = r.out.find('\n', at);
      if (end == std::string::npos) end = r.out.size();
      std::string_view line = std::string_view(r.out).substr(at, end - at);
      if (line == ">" + std::string(80, 'x')) {
        ++text;
      } else if (line.starts_with("<stdin>:")) {
        ++reports;
      } else {
        ADD_FAILURE() << "a line cut: " << line.substr(0, 40);
        break;
      }
    }
    EXPECT_EQ(text, 20000u);
    EXPECT_EQ(reports, 20000u);
  }
}

// A pipe that never ends: output begins at once, in each filter (the
// runs end when the reader stops reading).
TEST(FilterPipes, AnEndlessPipeIsWrittenAsItIsRead) {
  Workspace ws;
  const std::pair<const char*, const char*> cases[] = {
      {"--pre", "@setv(refs,'> ')\n@~2\n"},
      {"--reflow", "> hello world\n> hello world\n"},
      {"--post", "> hello world\n> hello world\n"},
  };
  for (const auto& [mode, first] : cases) {
    SCOPED_TRACE(mode);
    testing::RunResult r =
        shell(ws, "yes '> hello world' | timeout 1 " + kQuillo + " " + mode + " 2>/dev/null | head -n 2");
    EXPECT_EQ(r.out, first);
  }
}

TEST(FilterPipes, ClosedStandardOutputGivesEpipeAndOneReport) {
  Workspace ws;
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "あいうえお かきくけこ さしすせそ\n";
  ws.write("big.mpp", big);
  testing::RunResult r = testing::runBinaryIntoClosedPipe(ws.dir, {"--post", "big.mpp"});
  EXPECT_EQ(r.code, EPIPE);
  EXPECT_EQ(r.err, "quillo: <stdout> に書き込めません: Broken pipe\n");
  EXPECT_EQ(ws.list(), std::vector<std::string>{"big.mpp"});
}

TEST(FilterPipes, NeverReadsItsOwnStreams) {
  Workspace ws;
  ws.write("reply.mpp", "text\n");
  // Appending to the file being read would never end.
  testing::RunResult own = shell(ws, kQuillo + " --post reply.mpp >> reply.mpp");
  EXPECT_EQ(own.code, 3);
  EXPECT_EQ(ws.read("reply.mpp"), "text\n");
  EXPECT_EQ(own.err, "quillo: <stdout>: 入力と同じファイルです\n");

  // Standard input, as a file or a pipe, and standard output are no includes.
  ws.write("self.mpp", "a\n@incn(self.mpp)\n@incl(/dev/stdin)\n@incn(out.txt)\nb\n");
  testing::RunResult self = shell(ws, kQuillo + " --post < self.mpp > out.txt; cat out.txt");
  EXPECT_EQ(self.out, "a\nb\n");
  EXPECT_EQ(self.err,
            "<stdin>:2: warning: @incn: self.mpp: この実行自身の入出力です\n"
            "<stdin>:3: warning: @incl: /dev/stdin: No such file or directory\n"
            "<stdin>:4: warning: @incn: out.txt: この実行自身の入出力です\n");
  testing::RunResult pipe = shell(ws, "printf '@incl(/dev/stdin)\\nb\\n' | " + kQuillo + " --post");
  EXPECT_EQ(pipe.out, "b\n");
  EXPECT_EQ(pipe.err, "<stdin>:1: warning: @incl: /dev/stdin: No such file or directory\n");
}

}  // namespace
}  // namespace quillo
