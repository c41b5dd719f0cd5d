#include "postprocess/input_line.h"

#include "io/messages.h"

namespace quillo::postprocess {

void settleIncludedInput(PostRun& run, io::TextReader& file) {
  io::settleEncoding(file, std::nullopt,
                     run.model.isUtf8() ? io::TextEncoding::Utf8 : io::TextEncoding::ShiftJis);
}

InputLine readInputLine(PostRun& run, io::TextReader& file, std::string& scratch, Reporter& reporter) {
  if (!file.converts() && !run.model.isUtf8()) {  // Shift-JIS as it stands
    std::string_view line = io::readLine(file, scratch);
    return {line, line.starts_with('@')};
  }
  // A decoded "@" after an escape sequence (or any other byte) is text.
  io::TextLine read = io::readTextLine(file, scratch);
  InputLine line{read.text, read.beganWithAt};
  if (run.model.isUtf8()) {
    // Named by its first character that is not UTF-8, once for the line.
    std::size_t at = io::firstInvalidUtf8(file, line.text);
    if (at != std::string_view::npos) {
      reporter.reportText(io::localized(io::kInvalidInputBytes) + io::characterName(line.text.substr(at)));
      return line;
    }
  }
  if (read.badBytes) reporter.report(io::kInvalidInputBytes);
  return line;
}

}  // namespace quillo::postprocess
