#include "postprocess/input_line.h"

#include "io/messages.h"

namespace quillo::postprocess {

namespace {

// Reports the bad bytes of a line or a piece of it, `text`, once for the
// line: in UTF-8 named by its first character that is not UTF-8.
void reportBadBytes(PostRun& run, io::TextReader& file, std::string_view text, bool badBytes, bool& reported,
                    Reporter& reporter) {
  if (reported || (!file.converts() && !run.model.isUtf8())) return;  // Shift-JIS as it stands
  if (run.model.isUtf8()) {
    std::size_t at = io::firstInvalidUtf8(file, text);
    if (at != std::string_view::npos) {
      reporter.reportText(io::localized(io::kInvalidInputBytes) + io::characterName(text.substr(at)));
      reported = true;
      return;
    }
  }
  if (badBytes) {
    reporter.report(io::kInvalidInputBytes);
    reported = true;
  }
}

}  // namespace

InputPiece readInputStart(PostRun& run, io::TextReader& file, bool& reported, Reporter& reporter) {
  // The usual line lies whole in what is read ahead.
  if (!file.converts()) {
    if (std::optional<std::string_view> line = io::readBufferedLine(file)) {
      // Shift-JIS as it stands has none to report, nor UTF-8 checked whole.
      if (run.model.isUtf8() && !file.validUtf8())
        reportBadBytes(run, file, *line, false, reported, reporter);
      return {*line, line->starts_with('@'), true};
    }
  }
  return readInputPiece(run, file, reported, reporter);
}

InputPiece readInputPiece(PostRun& run, io::TextReader& file, bool& reported, Reporter& reporter) {
  io::TextPiece piece = io::readTextPiece(file, io::kLongestTextPiece);
  reportBadBytes(run, file, piece.text, piece.badBytes, reported, reporter);
  return {piece.text, piece.beganWithAt, piece.ended};
}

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
  bool reported = false;
  reportBadBytes(run, file, read.text, read.badBytes, reported, reporter);
  return {read.text, read.beganWithAt};
}

}  // namespace quillo::postprocess
