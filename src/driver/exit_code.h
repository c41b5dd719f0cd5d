// How a run ends: the one type every ending carries, and the one place it
// becomes the process's exit status. A failed read or write ends with its
// errno (EIO for 1 to 4, which have meanings of their own).
//
//   throw ProgramExit{ExitCode::Parameters};   // a message is printed first
//   return exitStatus(ioFailureCode(ENOSPC));  // 28
#pragma once

namespace quillo::driver {

enum class ExitCode : int {
  Ok = 0,
  Parameters = 1,     // too few or too many parameters, a long option refused
  Configuration = 2,  // the configuration's extensions clash
  Files = 3,          // a file the run needs could not be opened or created
  Mode = 4,           // the input's extension chooses no mode
  Io = 5,             // EIO: a read or write failed (or another errno below 5)
  Memory = 203,       // out of memory
  Strict = 204,       // --strict, and the run reported problems
};

// A planned end of the program (its message, if any, has been printed).
struct ProgramExit {
  ExitCode code;
};

// The ending of a failed read or write with `error` (an errno value).
[[nodiscard]] constexpr ExitCode ioFailureCode(int error) {
  return error >= 1 && error <= 4 ? ExitCode::Io : static_cast<ExitCode>(error);
}

[[nodiscard]] constexpr int exitStatus(ExitCode code) { return static_cast<int>(code); }

}  // namespace quillo::driver
