// The names of a run's files: the input as the command line names it, and
// the outputs beside it, each in DOS form (as messages show it) and as the
// host holds it, for whichever mode runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/line_origins.h"
#include "io/session.h"
#include "io/text_encoding.h"
#include "platform/file_name.h"

namespace quillo::io {

// The input file, as DOS names it and as the host holds it.
struct InputPath {
  std::string directory;      // expanded, upper case, ends in a backslash
  std::string fileName;       // 8-byte name and 4-byte extension
  std::string hostFile;       // the host file the input parameter names ("" for none)
  std::string hostDirectory;  // the directory that holds it
};

struct RunFiles {
  InputPath input;
  platform::FileName output;
  platform::FileName errorLog;  // post-processing only
  // A filter run reads `input` (standard input when its hostFile is "-"),
  // writes its result to standard output and no error log, and reports as
  // "FILE:LINE: warning: MESSAGE" under `reportName`.
  bool filter = false;
  std::string reportName;  // the input as the command line gave it, or "<stdin>"
  // A reflow's post-processing reads its reply text from its
  // pre-processing as it is written, in the run's own encoding (Shift-JIS,
  // or UTF-8 for any other input encoding).
  struct Piped {
    std::size_t (*pull)(void* context, char* into, std::size_t n) = nullptr;  // as TextReader::pull
    void* context = nullptr;
    TextEncoding inputEncoding = TextEncoding::ShiftJis;  // the run's input, which the output is written in
    LineOrigins* origins = nullptr;                       // the reply text's lines in the input
  };
  std::optional<Piped> piped;
};

// The input of a filter run: the file `given` names in host bytes, or
// standard input when its host form is "" or "-".
InputPath filterInputOf(const Session& session, const platform::FileName& given);

// A host path as a filter's reports name it: relative to the working
// directory when it lies below it.
std::string reportPathOf(const Session& session, const std::string& hostPath);

inline bool readsStandardInput(const RunFiles& files) { return files.filter && files.input.hostFile == "-"; }

// The input named by a parameter, in DOS form and in the host's own bytes.
// A name is never cut: one too long for the host names no file.
InputPath inputPathOf(const Session& session, const platform::FileName& given);

// The input's extension (with its dot, at most 4 bytes), which chooses the mode.
std::string_view extensionOf(const InputPath& input);

// The input file itself.
platform::FileName inputFileOf(const InputPath& input);

// A file beside the input, named after it with `extension`.
platform::FileName siblingOf(const InputPath& input, std::string_view extension);

// A file that the reply text names: relative to the input's directory,
// whatever the name begins with.
platform::FileName includedFileOf(const InputPath& input, std::string_view name);

}  // namespace quillo::io
