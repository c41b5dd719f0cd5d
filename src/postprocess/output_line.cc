#include "postprocess/output_line.h"

#include "io/messages.h"
#include "postprocess/diagnostics.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run) {
  for (const std::string& c : run.output.unencodable) {
    logReport(run, io::localized(io::kUnencodable) + io::characterName(c), run.state.outputLines);
  }
  run.output.unencodable.clear();
}

void settleInput(PostRun& run, io::TextReader& file, std::optional<io::TextEncoding> forced) {
  io::settleEncoding(file, forced, run.model.isUtf8() ? io::TextEncoding::Utf8 : io::TextEncoding::ShiftJis);
}

std::string_view readInputLine(PostRun& run, io::TextReader& file, std::string& scratch) {
  if (!file.decoder && !run.model.isUtf8()) {  // Shift-JIS as it stands
    std::string_view line = io::readLine(file, scratch);
    run.lineBeganWithAt = line.starts_with('@');
    return line;
  }
  std::string_view line = io::readTextLine(file, scratch);
  // A decoded "@" after an escape sequence (or any other byte) is text.
  run.lineBeganWithAt = file.lineBeganWithAt;
  if (!run.model.isUtf8()) {
    if (file.lineHadBadBytes) logProblem(run, io::kInvalidInputBytes);
    return line;
  }
  for (std::size_t at = file.validUtf8 ? line.size() : 0; at < line.size();) {
    text::CodePoint cp = text::decodeUtf8(line, at);
    if (!cp.valid) {
      logReport(run, io::localized(io::kInvalidInputBytes) + io::characterName(line.substr(at)));
      return line;
    }
    at += cp.length;
  }
  if (file.lineHadBadBytes) logProblem(run, io::kInvalidInputBytes);
  return line;
}

}  // namespace quillo::postprocess
