#include "preprocess/preprocess.h"

#include <charconv>

#include "io/messages.h"
#include "io/run_streams.h"
#include "preprocess/quote_depth.h"
#include "text/strings.h"
#include "text/utf8_text.h"

namespace quillo::preprocess {

bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings) {
  io::TextReader in;
  if (!io::openRunInput(session, in, files)) return false;
  io::TextEncoding encoding = config::settleRunInput(in, settings.text);
  config::RunText run = config::runTextFor(settings, encoding, io::firstLineEnd(in));
  bool utf8 = run.model.isUtf8();
  if (!files.filter) session.console.messagesUtf8 = utf8;
  io::TextWriter out;
  if (!io::openRunOutput(session, out, files)) return false;
  io::setTextEncoding(out, run.output, run.lineEnd);

  const std::string& refs = run.format.refs;
  // The depth of the last "@~" line, if it still holds.
  bool havePrevious = false;
  std::size_t previous = 0;
  // One line, with its CR LF when `withCrLf` (then written in one copy).
  // Inlined at both calls: the bulk loop runs it for every line.
  auto convert = [&](std::string_view rest, bool withCrLf) __attribute__((always_inline)) {
    std::size_t depth = quoteDepth(rest, refs);
    if (!havePrevious || previous != depth) {
      char level[32] = "@~";
      char* end = std::to_chars(level + 2, level + sizeof level, depth + 1).ptr;
      io::writeText(out, std::string_view(level, static_cast<std::size_t>(end - level)));
      io::writeLineEnd(out);
      previous = depth;
      havePrevious = true;
    }
    std::size_t end = withCrLf ? rest.size() - 2 : rest.size();
    if (end == 0) {
      havePrevious = false;
    } else if (rest[0] == '@' && !text::isBlank(rest[end - 1])) {
      // The sender's line must never act as a directive: one blank at its
      // end makes it text, and filling removes the blank again.
      io::writeText(out, rest.substr(0, end));
      io::writeText(out, " ");
      io::writeLineEnd(out);
      return;
    }
    if (withCrLf) {
      io::writeBytes(out, rest);  // the bulk path: nothing to convert, CR LF as it stands
    } else {
      io::writeText(out, rest);
      io::writeLineEnd(out);
    }
  };
  // Lines that arrive and leave with CR LF, unconverted, are copied with it.
  bool bulk = !in.decoder && !out.encoder && out.lineEnd == "\r\n";
  std::string scratch;
  std::int64_t lineNumber = 0;
  while (!io::atEnd(in)) {
    if (bulk && !utf8) {
      io::forEachBufferedCrLfLine(in, [&](std::string_view line) {
        ++lineNumber;
        convert(line, true);
      });
      if (io::atEnd(in)) break;
    }
    ++lineNumber;
    std::string_view line = io::readTextLine(in, scratch);
    if (in.lineHadBadBytes || (utf8 && !in.validUtf8 && !text::isValidUtf8(line))) {
      // Kept as they are; said once for the line.
      ++session.reports;
      if (files.filter) {
        io::printFilterReport(session.console, files.reportName, lineNumber, io::kInvalidInputBytes, -1);
      } else {
        io::printMessage(session.console,
                         io::reportLine(files.input.fileName, lineNumber, io::kInvalidInputBytes, -1, false));
      }
    }
    convert(line, false);
  }
  io::closeFile(in);
  io::closeFile(out);
  io::publishFile(out);
  return true;
}

}  // namespace quillo::preprocess
