#include "postprocess/include_file.h"

#include <optional>
#include <string>

#include "io/messages.h"
#include "io/run_files.h"
#include "io/session.h"
#include "postprocess/dispatch.h"
#include "postprocess/input_line.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"

namespace quillo::postprocess {
namespace {

// The file's name in reports; nullopt when it cannot be read, reported.
std::optional<std::string> openInclude(PostRun& run, std::string_view name, io::TextReader& file,
                                       Reporter& reporter, std::string_view missing,
                                       std::string_view unreadable) {
  platform::FileName included = io::includedFileOf(run.files.input, name);
  if (io::Opened opened = io::openRegularQuiet(run.session, file, included); !opened) {
    // The file modes say the traditional text; a filter names the file, as
    // the directive does, and the reason.
    if (!run.files.filter) {
      reporter.report(missing);
    } else {
      std::string shown = run.model.isUtf8() ? std::string(name) : io::messageInUtf8(name);
      reporter.reportText(io::localized(unreadable, {shown, io::reasonText(opened.error)}));
    }
    return std::nullopt;
  }
  file.setCtrlZEnds(!run.files.filter);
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
  if (!openInclude(run, includeName(token), file, reporter, kIncnMissing, kIncnUnreadable)) return;
  // Copied in as part of the "@incn" line: reports name that line.
  std::string scratch;
  while (!io::atEnd(file)) writeOutputLine(run, readInputLine(run, file, scratch, reporter).text, reporter);
  io::closeFile(file);
}

void includeFormatted(PostRun& run, std::string_view token, Reporter& reporter) {
  io::TextReader file;
  std::optional<std::string> reportName =
      openInclude(run, includeName(token), file, reporter, kInclMissing, kInclUnreadable);
  if (!reportName) return;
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
