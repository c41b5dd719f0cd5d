// Directive dispatch. A line is carried out as a directive only when its
// first token begins with "@" and runs to the end of the line, and the line
// does not end with a blank or TAB; directive words ignore ASCII case. Otherwise the line is filled, or
// copied unchanged inside an "@nop" block. The included-file twin differs while nopMode is on (it fills text
// lines) and refuses "@incl(".
#pragma once

#include "postprocess/post_run.h"

namespace quillo::postprocess {

void dispatchLine(PostRun& run);
void dispatchIncludedLine(PostRun& run);

// Copies the current line unchanged, then CR LF.
void writeVerbatim(PostRun& run);

}  // namespace quillo::postprocess
