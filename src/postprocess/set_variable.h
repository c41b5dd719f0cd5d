// "@setv(sv,val)": sets one formatting variable for the rest of the run, or
// with val "org" restores it to its configured value. Numbers keep their
// low 16 bits; strings keep at most 255 bytes and lose one pair of
// enclosing quotes. Each problem is logged once and changes nothing.
#pragma once

#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void setVariable(PostRun& run, std::string_view token, Reporter& reporter);

}  // namespace quillo::postprocess
