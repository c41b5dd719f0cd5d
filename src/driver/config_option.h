// The configuration step of start-up: parameter 1 may choose a format file
// (-f), the ini file beside the program (-ini; else the user's, in
// $XDG_CONFIG_HOME/quillo/) or a named ini file (-ini:). Loads the settings
// and returns the expected parameter count (2 after an option, else 1); a
// file whose extensions clash ends the program (exit 2). A filter reports
// a named file that is not there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "driver/program.h"

namespace quillo::driver {

std::size_t applyConfigurationOption(Program& program);

// Up to and including the first colon of `path`, or empty.
std::string driveOf(std::string_view path);
// The directory part of the DOS path `path` after its drive, ending in a
// backslash.
std::string dosDirectoryOf(std::string_view path);

}  // namespace quillo::driver
