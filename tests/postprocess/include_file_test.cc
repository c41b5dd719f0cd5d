/*
 * Checks how a directive line in the main text pulls in another file. With @incn the file's lines
 * are copied out untouched, while with @incl they run through the same handling as the main text,
 * so state they set outlives the file. Most tests pass the main text and a set of named side files
 * to postprocessText, then compare the output and the reports. The test with devices, a FIFO and a
 * socket builds its own workspace and runs the whole program in process.
 */
#include "postprocess/include_file.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "support/post_harness.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::postprocess {
namespace {

using testing::crlf;
using testing::messageLines;
using testing::postprocessText;
using testing::sj;

// The name runs from the first "(" to the first ")" after it, blanks included. A missing ")" gives
// the same empty name as "()".
TEST(IncludeName, BetweenFirstParentheses) {
  EXPECT_EQ(includeName("@incl(sig.txt)"), "sig.txt");
  EXPECT_EQ(includeName("@incl( sig.txt)"), " sig.txt");
  EXPECT_EQ(includeName("@incl(a)b)"), "a");
  EXPECT_EQ(includeName("@incl(sig.txt"), "");
  EXPECT_EQ(includeName("@incl()"), "");
}

TEST(IncludeRaw, CopiesLinesUnchanged) {
  std::string longLine(300, 'L');
  testing::PostResult r = postprocessText(crlf({"@~1", "@incn(sig.txt)", "x"}), {},
                                          {{"sig.txt", "--\r\n\tTab @nop\r\n" + longLine + "\r\nno end"}});
  // The quote level set by @~1 and the filling pass the copied lines by, so the 300-letter line
  // stays whole. The level is still in force for "x" afterwards, and the unended last line gains a
  // line end.
  EXPECT_EQ(r.output, crlf({"--", "\tTab @nop", longLine, "no end", ">x"}));
  EXPECT_FALSE(r.errorLogKept);
}

TEST(IncludeRaw, LineEndsAndCtrlZ) {
  testing::PostResult r =
      postprocessText(crlf({"@incn(a.txt)", "@incn(B.TXT)", "@incn(empty)"}), {},
                      {{"a.txt", "one\ntwo\n"}, {"b.txt", "x\r\n\x1Ay\r\n"}, {"empty", ""}});
  // Bare LF endings come out as CRLF, B.TXT finds b.txt, the Ctrl-Z drops "y" and everything after
  // it, and the empty file adds no line.
  EXPECT_EQ(r.output, crlf({"one", "two", "x"}));
}

TEST(IncludeFormatted, LinesGoThroughTheDispatcher) {
  std::string quoted = crlf({"@~2", "The quick brown fox jumps over the lazy dog.", "@i+", "@setv(rp,30)"});
  testing::PostResult r =
      postprocessText(crlf({"a", "@INCL(Quote.txt)", "The quick brown fox jumps over the lazy dog."}),
                      testing::narrow, {{"quote.txt", quoted}});
  // The last two lines come from the main text, yet carry the quote level, indentation and width
  // set inside the include. At rp 30 the first is 25 columns, and " jumps" would make 31; the
  // second fills exactly 30.
  EXPECT_EQ(r.output, crlf({"a", ">>The quick brown", ">>fox jumps over the", ">>lazy dog.",
                            "    >>The quick brown fox", "    >>jumps over the lazy dog."}));
}

TEST(IncludeFormatted, VerbatimModeDiffersFromTheMainFile) {
  std::string inc = crlf({"@nop", "filled  text   line", "@i+", "@nop"});
  testing::PostResult r = postprocessText(crlf({"@incl(inc.txt)"}), {}, {{"inc.txt", inc}});
  EXPECT_EQ(r.output, crlf({"filled  text   line", "@i+"}));
}

TEST(IncludeFormatted, UnterminatedVerbatimBlockCarriesOver) {
  testing::PostResult r =
      postprocessText(crlf({"@incl(nop.txt)", "@i+", "text"}), {}, {{"nop.txt", "@nop\r\n"}});
  EXPECT_EQ(r.output, crlf({"@i+", "text"}));
  std::string msg = sj("@nop のままファイルが終了しています");
  // The open block is reported twice, at the end of the included file with its own line count and
  // again at the end of the main file.
  EXPECT_EQ(r.errorLog, crlf({"nop.txt     1 : " + msg, "REPLY.MPP     3 : " + msg}));
}

TEST(IncludeFormatted, ReportsNameTheIncludedFile) {
  std::string inc = crlf({"ok", "@incl(other.txt)", "@incn(missing.txt)", "@setv(bad,1)"});
  testing::PostResult r = postprocessText(crlf({"a", "@incl(sub/longname.txt)", "@incn(missing.txt)"}), {},
                                          {{"sub/longname.txt", inc}});
  EXPECT_EQ(r.output, crlf({"a", "ok"}));
  // A nested @incl is refused but the lines after it still run, and @incn is allowed there. Back
  // in the main file, reports return to its name and line number.
  EXPECT_EQ(messageLines(r.console),
            (std::vector<std::string>{
                "sub/longname     2 : " + sj("@incl は多重インクルードはサポートしていません"),
                "sub/longname     3 : " + sj("@incn の入力ファイルがありません"),
                "sub/longname     4 : " + sj("@setv の第１引数がおかしいです"),
                "REPLY.MPP     3 : " + sj("@incn の入力ファイルがありません")}));
}

TEST(IncludeFormatted, NamesAreRelativeToTheMainDirectory) {
  // b.txt is read from the main file's directory, not from sub.
  testing::PostResult r = postprocessText(
      crlf({"@incl(sub\\a.txt)"}), {},
      {{"sub/a.txt", "@incn(b.txt)\r\n"}, {"b.txt", "main b\r\n"}, {"sub/b.txt", "sub b\r\n"}});
  EXPECT_EQ(r.output, crlf({"main b"}));
}

TEST(Include, FilesThatCannotBeOpened) {
  const std::string incn = sj("@incn の入力ファイルがありません");
  const std::string incl = sj("@incl の入力ファイルがありません");
  struct Case {
    std::string directive;
    std::string message;
  };
  // Blanks and quotation marks count as part of the name, so neither " sig.txt" nor "'sig.txt'"
  // finds sig.txt.
  const Case cases[] = {
      {"@incn()", incn},          {"@incl()", incl},         {"@incn(sig.txt", incn},
      {"@incl(nothere)", incl},   {"@incn( sig.txt)", incn}, {"@incn('sig.txt')", incn},
      {"@incn(dir)", incn},       {"@incl(dir)", incl},      {"@incn(reply.txt)", incn},
      {"@incl(REPLY.ERR)", incl},  // the run's own outputs
  };
  for (const Case& c : cases) {
    testing::PostResult r =
        postprocessText(crlf({c.directive, "x"}), {}, {{"sig.txt", "s\r\n"}, {"dir/f", ""}});
    EXPECT_EQ(r.output, "x\r\n") << c.directive;
    EXPECT_EQ(messageLines(r.console), std::vector<std::string>{"REPLY.MPP     1 : " + c.message})
        << c.directive;
  }
}

// Only regular files are included: a device, a FIFO or a socket could grow
// the mail without end or wait for ever. A link to a regular file is fine.
TEST(Include, OnlyRegularFiles) {
  testing::Workspace ws;
  ws.write("sig.txt", "me\r\n");
  ASSERT_EQ(::symlink("/dev/zero", ws.path("zero").c_str()), 0);
  ASSERT_EQ(::symlink("sig.txt", ws.path("link").c_str()), 0);
  // Opening a FIFO that has no writer blocks, so a regression here would show as a hang rather
  // than a failed comparison.
  ASSERT_EQ(::mkfifo(ws.path("fifo").c_str(), 0600), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sockPath = ws.path("sock");
  // Strictly less, because the copy below also needs room for the terminating NUL.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // ".." at the root stays at the root, so surplus steps do no harm and the relative name still
  // reaches /dev/null.
  std::string up;
  for (int i = 0; i < 20; ++i) up += "../";
  ws.write("reply.mpp", crlf({"@incn(zero)", "@incl(fifo)", "@incn(fifo)", "@incn(sock)",
                              "@incn(" + up + "dev/null)", "@incn(link)"}));
  testing::RunResult r = testing::runInProcess(ws.dir, {"reply.mpp"});
  ::close(sock);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("reply.txt"), "me\r\n");
  const std::string incn = sj("@incn の入力ファイルがありません");
  const std::string incl = sj("@incl の入力ファイルがありません");
  EXPECT_EQ(messageLines(r.err),
            (std::vector<std::string>{"REPLY.MPP     1 : " + incn, "REPLY.MPP     2 : " + incl,
                                      "REPLY.MPP     3 : " + incn, "REPLY.MPP     4 : " + incn,
                                      "REPLY.MPP     5 : " + incn}));
}

TEST(Include, TheInputItselfCanBeIncluded) {
  // The input is copied as plain lines, so the directive inside the copy is not carried out again
  // and the include ends after one pass.
  testing::PostResult r = postprocessText(crlf({"@incn(reply.mpp)"}));
  EXPECT_EQ(r.output, crlf({"@incn(reply.mpp)"}));
}

}  // namespace
}  // namespace quillo::postprocess
