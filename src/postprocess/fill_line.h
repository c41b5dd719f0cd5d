// Filling a text line of the reply: the prefix for the current formatting
// state, the filler, and for each finished line its writing, counting and
// length reports (too long, or too short after a break).
#pragma once

#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void fillLine(PostRun& run, std::string_view line, Reporter& reporter);

// Fills a line too long to hold, as it is read: `first` begins it and
// `more` gives the rest. Never a signature separator.
void fillLineInPieces(PostRun& run, std::string_view first, LinePieces more, Reporter& reporter);

}  // namespace quillo::postprocess
