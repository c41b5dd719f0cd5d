// Start-up: the help test, the configuration step, the parameter count, the
// input path and the choice of mode. Ends the program (ProgramExit) with 0
// after the usage text, 1 for a wrong count, 2 for clashing extensions, 3
// when the working directory cannot be known and 4 for an extension that
// selects no mode.
#pragma once

#include <string_view>

#include "driver/program.h"

namespace quillo::driver {

// Number (from 1) of the highest comma-separated alternative equal to s,
// byte for byte; 0 when none is. Alternatives are cut to 20 bytes.
unsigned matchOption(std::string_view alternatives, std::string_view s);

void parseCommandLine(Program& program);

}  // namespace quillo::driver
