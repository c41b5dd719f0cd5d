#include "postprocess/include_file.h"

#include <optional>
#include <string>

#include "io/run_files.h"
#include "io/session.h"
#include "postprocess/dispatch.h"
#include "postprocess/input_line.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"

namespace quillo::postprocess {
namespace {

// The file's name in reports; nullopt when it cannot be read.
std::optional<std::string> openInclude(PostRun& run, std::string_view name, io::TextReader& file) {
  io::FileName included = io::includedFileOf(run.files.input, name);
  if (!io::openRegularQuiet(run.session, file, included.dos, included.host)) return std::nullopt;
  file.ctrlZEnds = !run.files.filter;
  settleIncludedInput(run, file);  // each include in its own encoding
  // A filter names the file an editor can open; the log its name as written.
  return run.files.filter ? io::reportPathOf(run.session, included.host) : std::string(name.substr(0, 12));
}

}  // namespace

std::string_view includeName(std::string_view token) {
  std::size_t open = token.find('(');
  if (open == std::string_view::npos) return {};
  std::size_t close = token.find(')', open + 1);
  if (close == std::string_view::npos) return {};
  return token.substr(open + 1, close - open - 1);
}

void includeRaw(PostRun& run, std::string_view token, Reporter& reporter) {
  io::TextReader file;
  if (!openInclude(run, includeName(token), file)) {
    reporter.report(kIncnMissing);
    return;
  }
  // Copied in as part of the "@incn" line: reports name that line.
  std::string scratch;
  while (!io::atEnd(file)) writeOutputLine(run, readInputLine(run, file, scratch, reporter).text, reporter);
  io::closeFile(file);
}

void includeFormatted(PostRun& run, std::string_view token, Reporter& reporter) {
  io::TextReader file;
  std::optional<std::string> reportName = openInclude(run, includeName(token), file);
  if (!reportName) {
    reporter.report(kInclMissing);
    return;
  }
  Reporter::Scope scope(reporter, *reportName);
  std::string scratch;
  while (!io::atEnd(file)) {
    reporter.nextLine();
    dispatchIncludedLine(run, readInputLine(run, file, scratch, reporter), reporter);
  }
  io::closeFile(file);
  if (run.state.nopMode) reporter.report(kNopUnterminated);
}

}  // namespace quillo::postprocess
