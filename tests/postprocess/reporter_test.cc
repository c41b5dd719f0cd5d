#include "postprocess/reporter.h"

#include <gtest/gtest.h>

#include <string>

#include "io/messages.h"
#include "postprocess/messages.h"
#include "support/post_harness.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::postprocess {
namespace {

using testing::sj;

// Where two long texts part, for a failure's message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::size_t from = at < 100 ? 0 : at - 100;
  return "at " + std::to_string(at) + ": \"" + a.substr(from, 200) + "\" against \"" + b.substr(from, 200) +
         "\"";
}

// Line i of a text that reports on two of every three lines: a directive
// that reports with no output line, a line too long that reports twice
// (its two output lines), a short line that does not.
std::string reportingLine(std::int64_t i) {
  switch (i % 3) {
    case 0:
      return "@setv(bad,1)";
    case 1:
      return std::string(100, 'w');
    default:
      return "short";
  }
}

// What the run reports on that line, made the simple way, the output
// lines counted on in `out`; `filter`: in a filter's form.
void expectReports(std::int64_t i, const std::string& name, std::int64_t& out, bool filter,
                   std::string& into) {
  // A filter's console here is UTF-8; the file mode's, Shift-JIS.
  auto text = [&](std::string_view message) {
    return filter ? std::string(message) : sj(std::string(message));
  };
  const std::string setv = text(kSetvBadName), shortLine = text(kLineTooShort), longLine = text(kLineTooLong);
  auto logged = [&](const std::string& message, std::int64_t output) {
    std::string line = io::reportLine(name, i, message, output, false);
    into += (line + "\n\r").substr(0, io::kMessageCapacity);  // as the console cuts it
  };
  auto filtered = [&](const std::string& message, std::int64_t output) {
    into += name + ":" + std::to_string(i) + ": warning: " + message +
            (output < 0 ? "" : " (output line " + std::to_string(output) + ")") + "\n";
  };
  switch (i % 3) {
    case 0:
      return filter ? filtered(setv, -1) : logged(setv, -1);
    case 1:
      if (filter) return filtered(longLine, ++out);
      logged(shortLine, out + 1);
      logged(longLine, out + 2);
      out += 2;
      return;
    default:
      ++out;
  }
}

// A report on nearly every line, of the same few messages: the lines kept
// and renumbered from report to report are those io::reportLine makes, as
// the numbers grow through every width, and in an include, which names
// another file, and after it.
TEST(Reporter, ReportsOnEveryLineAsMadeOneByOne) {
  const std::string inc = "inc.txt";
  constexpr std::int64_t kLines = 100'005, kIncludeAt = 50;
  std::string text, includeText, console;
  std::int64_t out = 0;
  for (std::int64_t i = 1; i <= kLines; ++i) {
    if (i != kIncludeAt) {
      text += reportingLine(i) + "\r\n";
      expectReports(i, "REPLY.MPP", out, false, console);
      continue;
    }
    text += "@incl(" + inc + ")\r\n";
    for (std::int64_t j = 1; j <= 4; ++j) {
      includeText += reportingLine(j) + "\r\n";
      expectReports(j, inc, out, false, console);
    }
  }
  testing::PostResult r = testing::postprocessText(text, {}, {{inc, includeText}});
  ASSERT_TRUE(r.completed);
  EXPECT_TRUE(r.console == console) << firstDifference(r.console, console);
  std::string log;
  for (std::string_view rest = console; !rest.empty();) {
    std::size_t end = rest.find("\n\r");
    log += std::string(rest.substr(0, end)).substr(0, io::kMessageCapacity) + "\r\n";
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  EXPECT_TRUE(r.errorLog == log) << firstDifference(r.errorLog, log);
}

// The same in a filter's form, through the widths of a shorter text.
TEST(Reporter, FilterReportsOnEveryLineAsMadeOneByOne) {
  std::string text, err;
  std::int64_t out = 0;
  for (std::int64_t i = 1; i <= 1'005; ++i) {
    text += reportingLine(i) + "\n";
    expectReports(i, "<stdin>", out, true, err);
  }
  testing::Workspace ws;
  testing::RunResult r = testing::runFilter(ws.dir, {"--post"}, text);
  EXPECT_TRUE(r.err == err) << firstDifference(r.err, err);
}

}  // namespace
}  // namespace quillo::postprocess
