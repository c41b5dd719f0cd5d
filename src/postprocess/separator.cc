/*
 * Builds a line of one repeated character with an optional text set in it, and turns an "@sep"
 * directive into such a line. The directive's arguments fill a SeparatorRequest, whose preset
 * values stand where an argument is absent or empty. Once the arguments pass, the run's current
 * indentation is worked out, the line is built from it and the result goes to writeOutputLine.
 */
#include "postprocess/separator.h"

#include <algorithm>

#include "io/text_writer.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"
#include "text/arg_list.h"
#include "text/sjis.h"
#include "text/strings.h"

namespace quillo::postprocess {

std::string separatorText(const SeparatorRequest& request, std::int64_t indent,
                          const text::CharModel& model) {
  std::int64_t w = std::max<std::int64_t>(indent, 0);
  std::string str = request.str;
  char pos = static_cast<char>(text::toLowerSjis(std::string(1, request.pos))[0]);
  if (!str.empty()) {
    if (pos == 'c') str = " " + str + " ";
    if (pos == 't') str += " ";
    if (pos == 'b') str = " " + str;
  }
  std::string chr(1, request.chr);
  // Measured after the blanks are added, so they count towards cnt, and in columns, not bytes.
  auto strColumns = static_cast<std::int64_t>(text::columnsOf(str, model));
  std::int64_t fill = std::max<std::int64_t>(request.cnt - strColumns - w, 0);
  std::string line(static_cast<std::size_t>(w), ' ');
  if (pos == 'c') {
    // An odd fill puts its extra character on the right: cnt 20, indent 4 and "abc" leave 20 - 5 -
    // 4 = 11, so 5 before and 6 after.
    std::int64_t left = fill / 2;
    line += text::repeatText(chr, left) + str + text::repeatText(chr, fill - left);
  } else if (pos == 't') {
    line += str + text::repeatText(chr, fill);
  } else {
    line += text::repeatText(chr, fill) + str;
  }
  return line;
}

void writeSeparator(PostRun& run, const SeparatorRequest& request, Reporter& reporter) {
  std::int64_t indent = std::int64_t{run.format.inds} * run.state.indentLevel;
  writeOutputLine(run, separatorText(request, indent, run.model), reporter);
}

void parseSeparator(PostRun& run, std::string_view token, Reporter& reporter) {
  text::ArgList args = text::parseDirectiveArgs(token, ',', '\'');
  std::size_t n = text::argCount(args);
  SeparatorRequest request;
  request.cnt = run.format.rp;
  // Checking goes on after a problem, so one directive can report several; any of them keeps the
  // line from being written.
  bool problem = false;
  if (n >= 1) {
    const std::string& a = text::argAt(args, 0);
    if (a.size() == 1) {
      request.chr = a[0];
    } else if (!a.empty()) {
      reporter.report(kSepFirstArg);
      problem = true;
    }
  }
  if (n >= 2) {
    request.str.assign(text::unquoteArgument(text::trim(text::argAt(args, 1))));
  }
  if (n >= 3) {
    std::string pos = text::toLowerSjis(text::argAt(args, 2));
    if (pos == "c" || pos == "t" || pos == "b") {
      request.pos = pos[0];
    } else if (!pos.empty()) {
      reporter.report(kSepThirdArg);
      problem = true;
    }
  }
  if (n >= 4) {
    const std::string& a = text::argAt(args, 3);
    if (!a.empty()) {
      text::ParsedNumber cnt = text::parseNumber(a);
      if (cnt.ok) {
        // The low 16 bits can be negative; separatorText then adds no fill.
        request.cnt = text::low16(cnt.value);
      } else {
        reporter.report(kSepFourthArg);
        problem = true;
      }
    }
  }
  if (n > 4) {
    reporter.report(kSepTooManyArgs);
    problem = true;
  }
  if (!problem) writeSeparator(run, request, reporter);
}

}  // namespace quillo::postprocess
