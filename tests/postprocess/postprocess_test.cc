/*
 * Runs replies through post-processing and compares the output text, the error log and the
 * console, after fixing the layout of a single report line. Some tests hand the text to a harness;
 * those about files run the program in a workspace directory, where reply.mpp becomes reply.txt.
 * The round trip runs it twice, feeding the first run's output to the second.
 */
#include "postprocess/postprocess.h"

#include <gtest/gtest.h>

#include "io/messages.h"
#include "postprocess/reporter.h"
#include "support/post_harness.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::postprocess {
namespace {

using testing::crlf;
using testing::postprocessText;
using testing::runInProcess;
using testing::sj;
using testing::Workspace;

TEST(ReportLine, Format) {
  std::string tooLong = sj("行長が許容範囲を超えました");
  // The line number is right-aligned in five columns after a blank, so 12 gets three more blanks
  // and 1234567 just runs wider. An output line of -1 drops the last part; 0 is still printed.
  EXPECT_EQ(io::reportLine("REPLY.MPP", 12, tooLong, 34, false),
            "REPLY.MPP    12 : " + tooLong + " output = 34");
  EXPECT_EQ(io::reportLine("REPLY.MPP", 108, "m", -1, false), "REPLY.MPP   108 : m");
  EXPECT_EQ(io::reportLine("REPLY.MPP", 1234567, "m", 0, false), "REPLY.MPP 1234567 : m output = 0");
  EXPECT_EQ(io::reportLine("R", 1, std::string(300, 'm'), 5, false).size(), 255u);
}

TEST(Postprocess, RunLevelCases) {
  testing::PostResult empty = postprocessText("");
  EXPECT_TRUE(empty.completed);
  EXPECT_EQ(empty.output, "");
  EXPECT_FALSE(empty.errorLogKept);
  // The byte 0x1A ends the text, even inside a line: b still gets its line end. The literal is
  // split because a c right after \x1A would join the hex escape.
  EXPECT_EQ(postprocessText("a\r\nb\x1A"
                            "c\r\nd\r\n")
                .output,
            crlf({"a", "b"}));
  EXPECT_EQ(postprocessText("a\nb").output, crlf({"a", "b"}));  // LF ends, no last end
  EXPECT_EQ(postprocessText(std::string("a\0b\r\n", 5)).output, std::string("a\0b\r\n", 5));
}

TEST(Postprocess, ReplacesExistingOutputs) {
  Workspace ws;
  ws.write("reply.mpp", "new\r\n");
  ws.write("REPLY.TXT", "old output");
  ws.write("reply.err", "old log");
  testing::RunResult r = runInProcess(ws.dir, {"reply.mpp"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("REPLY.TXT"), "new\r\n");
  // The full listing shows that the old log is gone after a run without reports, and that no
  // second output file appeared.
  EXPECT_EQ(ws.list(), (std::vector<std::string>{"REPLY.TXT", "reply.mpp"}));
}

TEST(Postprocess, ReplyTextFromPreprocessingRoundTrips) {
  Workspace ws;
  ws.write("mail.txt", crlf({"Hi,", "> first level", ">> second level", "> first again", "", "Bye"}));
  ASSERT_EQ(runInProcess(ws.dir, {"mail.txt"}).code, 0);
  ws.write("reply.mpp", ws.read("mail.out"));
  ASSERT_EQ(runInProcess(ws.dir, {"reply.mpp"}).code, 0);
  EXPECT_EQ(ws.read("reply.txt"),
            crlf({">Hi,", ">> first level", ">>> second level", ">> first again", ">", ">Bye"}));
}

TEST(Postprocess, LongLineAndReportOnTheConsole) {
  testing::PostResult r = postprocessText(std::string(100, 'w') + "\r\n");
  std::string report = "REPLY.MPP     1 : " + sj("行長が許容範囲を超えました") + " output = 2";
  std::string shortReport = "REPLY.MPP     1 : " + sj("(warning) 改行が許容範囲より短いです") + " output = 1";
  EXPECT_EQ(r.errorLog, crlf({shortReport, report}));
  // The console ends its lines with LF CR, the log with CR LF.
  EXPECT_EQ(r.console, shortReport + "\n\r" + report + "\n\r");
}

}  // namespace
}  // namespace quillo::postprocess
