#include "preprocess/preprocess.h"

#include <charconv>

#include "preprocess/quote_depth.h"
#include "text/strings.h"

namespace quillo::preprocess {

bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings) {
  io::FileName input = io::inputFileOf(files.input);
  io::TextReader in;
  if (!io::openForRead(session, in, input.dos, input.host)) return false;
  io::TextWriter out;
  if (!io::openForWrite(session, out, files.output.dos, files.output.host)) return false;

  std::string_view refs = settings.format.refs;
  // The depth of the last "@~" line, if it still holds.
  bool havePrevious = false;
  std::size_t previous = 0;
  // One line, with its CR LF when `withCrLf` (then written in one copy).
  auto convert = [&](std::string_view rest, bool withCrLf) {
    std::size_t depth = quoteDepth(rest, refs);
    if (!havePrevious || previous != depth) {
      char level[32] = "@~";
      char* end = std::to_chars(level + 2, level + sizeof level, depth + 1).ptr;
      io::writeText(out, std::string_view(level, static_cast<std::size_t>(end - level)));
      io::writeLineEnd(out);
      previous = depth;
      havePrevious = true;
    }
    std::string_view body = withCrLf ? rest.substr(0, rest.size() - 2) : rest;
    if (body.empty()) havePrevious = false;
    if (!body.empty() && body[0] == '@' && !text::isBlank(body.back())) {
      // The sender's line must never act as a directive: one blank at its
      // end makes it text, and filling removes the blank again.
      io::writeText(out, body);
      io::writeText(out, " ");
      io::writeLineEnd(out);
      return;
    }
    io::writeText(out, rest);
    if (!withCrLf) io::writeLineEnd(out);
  };
  std::string scratch;
  while (!io::atEnd(in)) {
    io::forEachBufferedCrLfLine(in, [&](std::string_view line) { convert(line, true); });
    if (!io::atEnd(in)) convert(io::readLine(in, scratch), false);
  }
  io::closeFile(in);
  io::closeFile(out);
  io::publishFile(out);
  return true;
}

}  // namespace quillo::preprocess
