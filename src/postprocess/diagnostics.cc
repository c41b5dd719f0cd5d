#include "postprocess/diagnostics.h"

#include "io/messages.h"
#include "text/strings.h"

namespace quillo::postprocess {

std::string reportLine(std::string_view name, std::int64_t inputLine, std::string_view message,
                       std::int64_t outputLine) {
  std::string line(name);
  line += ' ';
  line += text::padLeft(text::formatNumber(inputLine), 5);
  line += " : ";
  line += message;
  if (outputLine >= 0) {
    line += " output = ";
    line += text::trim(text::formatNumber(outputLine));
  }
  if (line.size() > io::kMessageCapacity) line.resize(io::kMessageCapacity);
  return line;
}

void logProblem(PostRun& run, std::string_view message, std::int64_t outputLine) {
  std::string line = reportLine(run.reportName, run.state.inputLine, message, outputLine);
  io::writeText(run.errorLog, line);
  io::writeLineEnd(run.errorLog);
  io::printMessage(run.session.console, line);
}

}  // namespace quillo::postprocess
