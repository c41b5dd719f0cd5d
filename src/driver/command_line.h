// Start-up: the long options, the help test, the configuration step, the
// parameter count, the run's file names and the choice of mode (by the
// input's extension; by --pre or --post for a filter, whose input may be
// left out or "-" for standard input). Ends the
// program (ProgramExit) with 0 after the usage text, 1 for a wrong count or
// a bad long option, 2 for clashing extensions, 3 when the working
// directory cannot be known and 4 for an extension that selects no mode.
#pragma once

#include "driver/program.h"

namespace quillo::driver {

void parseCommandLine(Program& program);

}  // namespace quillo::driver
