// Test workspaces: a fresh temporary directory per test, files written and
// read as raw bytes, and the whole program run on it, in-process (through
// runProgram) or as the built executable.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/program.h"

namespace quillo::testing {

struct Workspace {
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  std::string dir;  // absolute host path, no trailing slash

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void makeDir(const std::string& name) const;
  // Names in the directory, sorted.
  std::vector<std::string> list(const std::string& sub = "") const;
};

struct RunResult {
  int code = -1;
  std::string out;  // standard output bytes
  std::string err;  // standard error bytes
};

// Runs the program in-process with the working directory `cwd` (host path)
// and arguments already in Shift-JIS; parameter 0 is `programPath`.
RunResult runInProcess(const std::string& cwd, const std::vector<std::string>& args,
                       const std::string& programPath = "C:\\opt\\quillo\\quillo");

// As runInProcess, with `input` on standard input (a file).
RunResult runFilter(const std::string& cwd, const std::vector<std::string>& args, const std::string& input);

// Runs the built executable in `cwd` with host (UTF-8) arguments.
RunResult runBinary(const std::string& cwd, const std::vector<std::string>& args,
                    const std::string& binary = QUILLO_BINARY);

// Runs the built executable in `cwd` with its standard output a pipe whose
// reading end is closed already; `out` stays empty.
RunResult runBinaryIntoClosedPipe(const std::string& cwd, const std::vector<std::string>& args);

// Everything written to a temporary file (tmpfile) so far.
std::string contentsOf(std::FILE* file);

// Splits console output of messages (each ended by LF CR) into lines.
std::vector<std::string> messageLines(const std::string& err);

}  // namespace quillo::testing
