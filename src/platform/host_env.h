// The host's process environment seen from the DOS side: the working
// directory (the current directory of drive C:), the program's own path as
// parameter 0, and command-line arguments, all as Shift-JIS.
#pragma once

#include <string>
#include <vector>

namespace quillo::platform {

// The host working directory.
std::string hostWorkingDirectory();

// The current directory of C: as DOS reports it: no drive, no leading
// backslash, "" for the root.
std::string dosCurrentDirectory(const std::string& hostDir);

// "C:" and the absolute host path of the running program, in DOS form.
std::string dosProgramPath();

// argv[1..] converted to Shift-JIS where they are valid UTF-8.
std::vector<std::string> dosArguments(int argc, char** argv);

}  // namespace quillo::platform
