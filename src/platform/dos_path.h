// DOS path arithmetic: expansion to a full upper-case path with "." and
// ".." resolved, and the split into directory, 8-byte name and 4-byte
// extension. Pure: the current drive and directories are passed in.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/dos_names.h"

namespace quillo::platform {

struct DriveContext {
  char currentDrive = 'C';
  // Current directory of each drive that has one, as DOS reports it: no
  // leading backslash, "" for the root. A drive missing here is unknown.
  std::map<char, std::string> currentDirectories;
};

std::string expandPath(std::string_view name, const DriveContext& drives);

struct SplitPath {
  std::string directory;  // up to and including the last "\" or ":"
  std::string name;       // at most 8 bytes
  std::string extension;  // at most 4 bytes, with its dot
};
SplitPath splitPath(std::string_view path);

}  // namespace quillo::platform
