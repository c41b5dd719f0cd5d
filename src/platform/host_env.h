// The host's process environment seen from the DOS side: the working
// directory (the current directory of drive C:), the program's own path as
// parameter 0, and command-line arguments, all as Shift-JIS.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_name.h"

namespace quillo::platform {

// The host working directory; nullopt (errno set) when it cannot be known.
std::optional<std::string> hostWorkingDirectory();

// The current directory of C: as DOS reports it: no drive, no leading
// backslash, "" for the root.
std::string dosCurrentDirectory(const std::string& hostDir);

// The absolute host path of the running program, or "" when unknown.
std::string hostProgramPath();
// "C:" and that path in DOS form ("" when unknown).
std::string dosProgramPath(const std::string& hostPath);

// Where the user's configuration lives: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config; "" when neither is known.
std::string hostConfigHome();

// Opens /dev/null on whichever of standard input, output and error is
// closed, so that no file the run opens can take their place.
void ensureStandardDescriptors();

// argv[1..], each as given and in DOS form: converted to Shift-JIS where
// it is valid UTF-8.
std::vector<FileName> givenArguments(int argc, char** argv);

}  // namespace quillo::platform
