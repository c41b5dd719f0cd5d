#include "postprocess/input_line.h"

#include "io/messages.h"
#include "text/utf8_text.h"

namespace quillo::postprocess {

void settleIncludedInput(PostRun& run, io::TextReader& file) {
  io::settleEncoding(file, std::nullopt,
                     run.model.isUtf8() ? io::TextEncoding::Utf8 : io::TextEncoding::ShiftJis);
}

InputLine readInputLine(PostRun& run, io::TextReader& file, std::string& scratch, Reporter& reporter) {
  if (!file.decoder && !run.model.isUtf8()) {  // Shift-JIS as it stands
    std::string_view line = io::readLine(file, scratch);
    return {line, line.starts_with('@')};
  }
  // A decoded "@" after an escape sequence (or any other byte) is text.
  InputLine line{io::readTextLine(file, scratch), file.lineBeganWithAt};
  if (!run.model.isUtf8()) {
    if (file.lineHadBadBytes) reporter.report(io::kInvalidInputBytes);
    return line;
  }
  for (std::size_t at = file.validUtf8 ? line.text.size() : 0; at < line.text.size();) {
    text::CodePoint cp = text::decodeUtf8(line.text, at);
    if (!cp.valid) {
      reporter.reportText(io::localized(io::kInvalidInputBytes) + io::characterName(line.text.substr(at)));
      return line;
    }
    at += cp.length;
  }
  if (file.lineHadBadBytes) reporter.report(io::kInvalidInputBytes);
  return line;
}

}  // namespace quillo::postprocess
