#include "preprocess/preprocess.h"

#include <charconv>

#include "driver/file_helpers.h"
#include "platform/dos_names.h"
#include "preprocess/quote_depth.h"
#include "text/strings.h"

namespace quillo::preprocess {

bool preprocess(driver::Program& program) {
  const driver::InputPath& input = program.inputPath;
  const config::Settings& settings = program.settings;
  driver::TextFile in;
  if (!driver::openForRead(program, in, input.directory + input.fileName, input.hostFile)) {
    return false;
  }
  std::string outDos = input.directory + std::string(text::baseName(input.fileName)) +
                       settings.extensions.PriFileOutExt;
  std::string outHost = platform::siblingPath(input.hostDirectory, platform::hostBaseName(input.hostFile),
                                              settings.extensions.PriFileOutExt);
  driver::TextFile out;
  if (!driver::openForWrite(program, out, outDos, outHost)) return false;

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
      driver::writeText(out, std::string_view(level, static_cast<std::size_t>(end - level)));
      driver::writeLineEnd(out);
      previous = depth;
      havePrevious = true;
    }
    std::string_view body = withCrLf ? rest.substr(0, rest.size() - 2) : rest;
    if (body.empty()) havePrevious = false;
    if (!body.empty() && body[0] == '@' && !text::isBlank(body.back())) {
      // The sender's line must never act as a directive: one blank at its
      // end makes it text, and filling removes the blank again.
      driver::writeText(out, body);
      driver::writeText(out, " ");
      driver::writeLineEnd(out);
      return;
    }
    driver::writeText(out, rest);
    if (!withCrLf) driver::writeLineEnd(out);
  };
  std::string scratch;
  while (!driver::atEnd(in)) {
    driver::forEachBufferedCrLfLine(in, [&](std::string_view line) { convert(line, true); });
    if (!driver::atEnd(in)) convert(driver::readLine(in, scratch), false);
  }
  driver::closeFile(in);
  driver::closeFile(out);
  driver::publishFile(out);
  return true;
}

}  // namespace quillo::preprocess
