// Include files. "@incn(name)" copies a file into the output line by line,
// unchanged. "@incl(name)" runs each of its lines through the included-file
// dispatcher, as part of the reply text; reports inside it name the file
// (as written, at most 12 bytes) and its own line numbers. Names are taken
// relative to the main input's directory. A file that cannot be opened,
// that is not a regular file (a directory, a device, a FIFO, a socket) or
// that is the run's own output or error log is logged and skipped.
#pragma once

#include <string>
#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

// The bytes after the first "(" and before the first ")"; empty without ")".
std::string_view includeName(std::string_view token);

void includeRaw(PostRun& run, std::string_view token, Reporter& reporter);
void includeFormatted(PostRun& run, std::string_view token, Reporter& reporter);

}  // namespace quillo::postprocess
