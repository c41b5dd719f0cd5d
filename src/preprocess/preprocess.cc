#include "preprocess/preprocess.h"

#include <optional>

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
  std::optional<std::size_t> previous;
  std::string scratch;
  while (!driver::atEnd(in)) {
    std::string_view rest = driver::readLine(in, scratch);
    std::size_t depth = quoteDepth(rest, refs);
    if (previous != depth) {
      driver::writeText(out, "@~" + std::to_string(depth + 1));
      driver::writeLineEnd(out);
      previous = depth;
    }
    if (rest.empty()) previous.reset();
    driver::writeText(out, rest);
    driver::writeLineEnd(out);
  }
  driver::closeFile(in);
  driver::closeFile(out);
  return true;
}

}  // namespace quillo::preprocess
