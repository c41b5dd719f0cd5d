#include "postprocess/diagnostics.h"

#include "driver/messages.h"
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
  if (line.size() > 255) line.resize(255);
  return line;
}

void logProblem(PostRun& run, std::string_view message, std::int64_t outputLine) {
  std::string line = reportLine(run.program.inputPath.fileName, run.state.inputLine, message, outputLine);
  driver::writeText(run.errorLog, line);
  driver::writeLineEnd(run.errorLog);
  driver::printMessage(run.program.console, line);
}

}  // namespace quillo::postprocess
