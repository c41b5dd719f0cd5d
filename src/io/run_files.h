// The names of a run's files: the input as the command line names it, and
// the outputs beside it, each in DOS form (as messages show it) and as the
// host holds it. Formed once, at start-up, for whichever mode runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/session.h"

namespace quillo::io {

// The input file, as DOS names it and as the host holds it.
struct InputPath {
  std::string directory;      // expanded, upper case, ends in a backslash
  std::string fileName;       // 8-byte name and 4-byte extension
  std::string hostFile;       // the host file the input parameter names ("" for none)
  std::string hostDirectory;  // the directory that holds it
};

struct FileName {
  std::string dos;
  std::string host;  // "" when it names no host file
};

struct RunFiles {
  InputPath input;
  FileName output;
  FileName errorLog;  // post-processing only
  // A filter run reads `input` (standard input when its hostFile is "-"),
  // writes its result to standard output and no error log, and reports as
  // "FILE:LINE: warning: MESSAGE" under `reportName`.
  bool filter = false;
  std::string reportName;  // the input as the command line gave it, or "<stdin>"
  // A reflow is a filter in two legs through a scratch file: pre-processing
  // writes it, post-processing reads it, and reports name the input line
  // each scratch line came from.
  enum class Leg { Whole, IntoScratch, FromScratch };
  Leg leg = Leg::Whole;
  const platform::HostFile* scratch = nullptr;
  std::vector<std::int64_t> scratchOrigins;  // input line of scratch line i + 1
};

// The input of a filter run: the file named in host bytes (DOS form
// `dosName`), or standard input for "" and "-".
InputPath filterInputOf(const Session& session, const std::string& dosName, const std::string& hostName);

// A host path as a filter's reports name it: relative to the working
// directory when it lies below it.
std::string reportPathOf(const Session& session, const std::string& hostPath);

inline bool readsStandardInput(const RunFiles& files) { return files.filter && files.input.hostFile == "-"; }

// The input named by a parameter, in DOS form and in the host's own bytes.
// A name is never cut: one too long for the host names no file.
InputPath inputPathOf(const Session& session, const std::string& dosName, const std::string& hostName);

// The input's extension (with its dot, at most 4 bytes), which chooses the mode.
std::string_view extensionOf(const InputPath& input);

// The input file itself.
FileName inputFileOf(const InputPath& input);

// A file beside the input, named after it with `extension`.
FileName siblingOf(const InputPath& input, std::string_view extension);

// A file that the reply text names: relative to the input's directory,
// whatever the name begins with.
FileName includedFileOf(const InputPath& input, std::string_view name);

}  // namespace quillo::io
