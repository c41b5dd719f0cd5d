// The host failure that ends the program: raised where it happens, mapped to
// the exit code and the one-line report in one place, at the program's entry.
#pragma once

#include <string>

namespace quillo::platform {

// A read, write, close or delete that failed: exit code `error` (errno).
struct IoFailure {
  std::string operation;  // "read", "write", "close", "delete"
  std::string file;       // the DOS name, as messages show it
  int error;
};

}  // namespace quillo::platform
