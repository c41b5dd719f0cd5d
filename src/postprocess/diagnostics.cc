#include "postprocess/diagnostics.h"

#include "io/messages.h"

namespace quillo::postprocess {

void logProblem(PostRun& run, std::string_view message, std::int64_t outputLine) {
  ++run.session.reports;
  if (run.files.filter) {
    // A reflow's text is its scratch file: report the line it came from.
    std::int64_t line = run.state.inputLine;
    const std::vector<std::int64_t>& origins = run.files.scratchOrigins;
    if (run.files.leg == io::RunFiles::Leg::FromScratch && line >= 1 &&
        static_cast<std::size_t>(line) <= origins.size()) {
      line = origins[static_cast<std::size_t>(line - 1)];
    }
    io::printFilterReport(run.session.console, run.reportName, line, message, outputLine);
    return;
  }
  if (!run.model.isUtf8()) {
    std::string line = io::reportLine(run.reportName, run.state.inputLine, message, outputLine, false);
    io::writeText(run.errorLog, line);
    io::writeLineEnd(run.errorLog);
    io::printMessage(run.session.console, line);
    return;
  }
  // A UTF-8 run reports in UTF-8, on the console and in its log.
  std::string line =
      io::reportLine(run.reportName, run.state.inputLine, io::messageInUtf8(message), outputLine, true);
  io::writeText(run.errorLog, line);
  io::writeLineEnd(run.errorLog);
  io::printUtf8Message(run.session.console, line);
}

}  // namespace quillo::postprocess
