// The program-wide state of one run, set up at start-up and passed
// explicitly to both modes, so tests can run the whole program in-process.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "driver/dos_path.h"
#include "platform/console.h"
#include "platform/host_file.h"

namespace quillo::driver {

// The input file, as DOS names it and as the host holds it.
struct InputPath {
  std::string directory;      // expanded, upper case, ends in a backslash
  std::string fileName;       // 8-byte name and 4-byte extension
  std::string hostFile;       // the host file the input parameter names
  std::string hostDirectory;  // the directory that holds it
};

enum class ProcessingMode { Preprocessing, Postprocessing };

struct Program {
  // params[0] is the program's own path in DOS form; then the arguments.
  std::vector<std::string> params;
  // The same parameters in the host's own bytes, which name host files.
  std::vector<std::string> hostParams;
  platform::Console console;
  std::string workingDirectory;  // host path; the current directory of C:
  int workingDirectoryError = 0;  // why it is unknown, when it is empty
  DriveContext drives;

  config::Settings settings;
  config::FormatSettings savedFormat;
  InputPath inputPath;
  ProcessingMode mode = ProcessingMode::Preprocessing;

  // Files the run has open or replaces, so that no output replaces a file
  // the run reads and no include reads an output.
  std::vector<platform::FileIdentity> readFiles;
  std::vector<platform::FileIdentity> writtenFiles;
  std::vector<std::string> outputPaths;  // final host names of the outputs
};

// A Program for this process: its arguments, console and working directory.
Program processProgram(int argc, char** argv);

// A Program with the given parameters (params[0] = program path), console
// and host working directory ("" when it cannot be known), as tests build
// it. Without host parameters they are the parameters in host form.
Program makeProgram(std::vector<std::string> params, platform::Console console,
                    std::string workingDirectory, std::vector<std::string> hostParams = {});

// Start-up, the chosen mode, and the mapping of every ending failure to its
// exit code and report. Returns the exit code.
int runProgram(Program& program);

}  // namespace quillo::driver
