#include "postprocess/diagnostics.h"

#include "io/messages.h"
#include "postprocess/messages.h"

namespace quillo::postprocess {

void logProblem(PostRun& run, std::string_view msgid, std::int64_t outputLine) {
  if (run.files.filter && msgid == kLineTooShort) msgid = kLineTooShortInFilter;
  logReport(run, io::localized(msgid), outputLine);
}

void logReport(PostRun& run, std::string_view text, std::int64_t outputLine) {
  ++run.session.reports;
  if (run.files.filter) {
    // A reflow's text is its own: report the input line it came from.
    std::int64_t line = run.state.inputLine;
    if (run.files.piped) line = run.files.piped->origins->originOf(line);
    io::printFilterReport(run.session.console, run.reportName, line, text, outputLine);
    return;
  }
  if (!run.model.isUtf8()) {
    std::string line =
        io::reportLine(run.reportName, run.state.inputLine, io::inShiftJis(text), outputLine, false);
    io::writeText(run.errorLog, line);
    io::writeLineEnd(run.errorLog);
    io::printMessage(run.session.console, line);
    return;
  }
  // A UTF-8 run reports in UTF-8, on the console and in its log.
  std::string line = io::reportLine(run.reportName, run.state.inputLine, text, outputLine, true);
  io::writeText(run.errorLog, line);
  io::writeLineEnd(run.errorLog);
  io::printUtf8Message(run.session.console, line);
}

}  // namespace quillo::postprocess
