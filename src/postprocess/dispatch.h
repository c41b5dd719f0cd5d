// Directive dispatch. A line is carried out as a directive only when its
// first byte as written is "@", its first token runs to the end of the
// line, and the line does not end with a blank or TAB; directive words
// ignore ASCII case. Otherwise the line is filled, or copied unchanged
// inside an "@nop" block. The included-file twin differs while nopMode is
// on (it fills text lines) and refuses "@incl(".
#pragma once

#include <string_view>

#include "postprocess/input_line.h"
#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void dispatchLine(PostRun& run, const InputLine& line, Reporter& reporter);
void dispatchIncludedLine(PostRun& run, const InputLine& line, Reporter& reporter);

// Copies the line unchanged, then the run's line end.
void writeVerbatim(PostRun& run, std::string_view line, Reporter& reporter);

}  // namespace quillo::postprocess
