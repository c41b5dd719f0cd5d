// Pre-processing: a received mail becomes a reply text. Each line loses its
// leading quote strings, and an "@~N" line (N = depth + 1) goes in front of
// it whenever its depth differs from that of the last "@~" line written; an
// empty line (after stripping) forgets the depth, so the next line always
// gets its own "@~" line. A line that (after stripping) begins with "@" and
// does not end with a blank or TAB gets one blank at its end, so that no
// line of a received mail can act as a directive of the reply text. One
// line in, one line out, plus the "@~" lines.
#pragma once

#include "config/settings.h"
#include "io/run_files.h"
#include "io/session.h"

namespace quillo::preprocess {

// Reads files.input and writes files.output. False when the input could not
// be opened or the output not created (the message has been printed).
bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings);

}  // namespace quillo::preprocess
