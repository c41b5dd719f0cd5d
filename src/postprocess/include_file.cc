#include "postprocess/include_file.h"

#include "driver/file_helpers.h"
#include "platform/dos_names.h"
#include "postprocess/diagnostics.h"
#include "postprocess/dispatch.h"
#include "postprocess/messages.h"

namespace quillo::postprocess {
namespace {

bool openInclude(PostRun& run, std::string_view name, driver::TextFile& file) {
  const driver::InputPath& input = run.program.inputPath;
  auto host = platform::resolveUnder(input.hostDirectory, name);
  // Only a regular file: a device or FIFO could grow the mail without end
  // or wait for ever.
  return driver::openForReadQuiet(run.program, file, input.directory + std::string(name),
                                  host ? *host : std::string(), platform::ReadKind::RegularOnly);
}

}  // namespace

std::string_view includeName(std::string_view token) {
  std::size_t open = token.find('(');
  if (open == std::string_view::npos) return {};
  std::size_t close = token.find(')', open + 1);
  if (close == std::string_view::npos) return {};
  return token.substr(open + 1, close - open - 1);
}

void includeRaw(PostRun& run, std::string_view token) {
  driver::TextFile file;
  if (!openInclude(run, includeName(token), file)) {
    logProblem(run, kIncnMissing);
    return;
  }
  std::string scratch;
  while (!driver::atEnd(file)) {
    driver::writeText(run.output, driver::readLine(file, scratch));
    driver::writeLineEnd(run.output);
    ++run.state.outputLines;
  }
  driver::closeFile(file);
}

void includeFormatted(PostRun& run, std::string_view token) {
  std::string_view name = includeName(token);
  driver::TextFile file;
  if (!openInclude(run, name, file)) {
    logProblem(run, kInclMissing);
    return;
  }
  std::string& currentName = run.program.inputPath.fileName;
  std::string savedName = currentName;
  std::int64_t savedLine = run.state.inputLine;
  currentName.assign(name.substr(0, 12));
  std::string scratch;
  run.state.inputLine = 0;
  while (!driver::atEnd(file)) {
    run.line = driver::readLine(file, scratch);
    ++run.state.inputLine;
    dispatchIncludedLine(run);
  }
  driver::closeFile(file);
  run.line = {};  // it viewed the included file's lines
  if (run.state.nopMode) logProblem(run, kNopUnterminated);
  run.state.inputLine = savedLine;
  currentName = savedName;
}

}  // namespace quillo::postprocess
