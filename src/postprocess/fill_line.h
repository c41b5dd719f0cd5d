// Filling a text line of the reply: the prefix for the current formatting
// state, the filler, and for each finished line its writing, counting and
// length reports (too long, or too short after a break).
#pragma once

#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void fillLine(PostRun& run, std::string_view line, Reporter& reporter);

}  // namespace quillo::postprocess
