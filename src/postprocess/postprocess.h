// Post-processing: a reply text becomes the mail to send (files.output) and
// an error log (files.errorLog) of every problem met. Both replace earlier
// files of their names only at the end of a complete run; when nothing was
// reported, an earlier error log is removed instead. A filter run
// (files.filter) writes the mail to standard output and its reports to
// standard error, and no file.
#pragma once

#include "config/settings.h"
#include "io/run_files.h"
#include "io/session.h"

namespace quillo::postprocess {

// False when the input could not be opened or an output not created (the
// message has been printed).
bool postprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings);

}  // namespace quillo::postprocess
