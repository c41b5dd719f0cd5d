// Post-processing: a reply text becomes the mail to send (output extension
// PostFileOutExt) and an error log (ErrorFileOutExt) of every problem met.
// Both replace earlier files of their names only at the end of a complete
// run; when nothing was reported, an earlier error log is removed instead.
#pragma once

#include "driver/program.h"

namespace quillo::postprocess {

// False when the input could not be opened or an output not created (the
// message has been printed).
bool postprocess(driver::Program& program);

}  // namespace quillo::postprocess
