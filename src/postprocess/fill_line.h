// Filling a text line of the reply: the prefix for the current formatting
// state, the filler, and for each finished line its writing, counting and
// length reports (too long, or too short after a break).
#pragma once

#include "postprocess/post_run.h"

namespace quillo::postprocess {

void fillLine(PostRun& run);

}  // namespace quillo::postprocess
