// The program: one run, set up at start-up from its parameters, and the
// mapping of every failure that ends it to its exit code and report. State
// is passed explicitly to the modes, so tests run the whole program
// in-process.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "driver/exit_code.h"
#include "io/run_files.h"
#include "io/session.h"
#include "platform/console.h"
#include "platform/file_name.h"

namespace quillo::driver {

// Reflow: an excerpt of a mail re-filled in place, each line at its depth
// (pre-processing without the added level, then post-processing).
enum class ProcessingMode { Preprocessing, Postprocessing, Reflow };

struct Program {
  // params[0] is the program's own path; then the arguments. Each is kept
  // in DOS form and in the host's own bytes, which name host files.
  std::vector<platform::FileName> params;
  io::Session session;
  config::Settings settings;
  ProcessingMode mode = ProcessingMode::Preprocessing;
  io::RunFiles files;
  bool strict = false;  // a run with reports ends with ExitCode::Strict
};

// A Program for this process: its arguments, console and working directory.
Program programForThisProcess(int argc, char** argv);

// A Program with the given parameters (params[0] = program path), console
// and host working directory ("" when it cannot be known), as tests build
// it: the parameters in DOS form and, given one for each, in host form;
// without them, the host form is converted from the DOS form.
Program makeProgram(const std::vector<std::string>& params, platform::Console console,
                    std::string workingDirectory, const std::vector<std::string>& hostParams = {});

// Start-up, the chosen mode, and the mapping of every ending failure to its
// exit code and report. Returns the exit status (exitStatus).
[[nodiscard]] int runProgram(Program& program);

}  // namespace quillo::driver
