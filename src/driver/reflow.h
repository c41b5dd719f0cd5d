// A reflow: an excerpt of a mail re-filled in place, each line at its own
// depth, in one pass. Pre-processing (without the added level) writes its
// reply text into memory, a stretch at a time, and post-processing reads
// it as it is written, in the run's own encoding, writing the input's; the
// reporter names each line by the input line it came from. Only what is in
// flight is held, however long the input.
#pragma once

#include "driver/program.h"

namespace quillo::driver {

// Runs both legs on program.files; false when a file could not be opened
// (the message has been printed).
[[nodiscard]] bool reflow(Program& program);

}  // namespace quillo::driver
