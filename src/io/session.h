// The session a run works in: its console, the working directory (the
// current directory of drive C:), the drives, and the registry of the files
// it reads and writes; and the opening of the run's text files. Failures
// return false; the loud forms print the open message with the file's DOS
// name first. An output is created as a replacement of its name
// (text_writer.h): it can never replace a file the run reads (the same host
// file under any name), another output of the run, or a directory; such a
// creation fails like any other. A file being replaced is never read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/text_reader.h"
#include "io/text_writer.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file_name.h"
#include "platform/host_file.h"

namespace quillo::io {

struct Session {
  platform::Console console;
  std::string workingDirectory;   // host path; "" when it cannot be known
  int workingDirectoryError = 0;  // why it cannot be known
  platform::DriveContext drives;
  // Files the run has open or replaces, so that no output replaces a file
  // the run reads and no include reads an output (or a filter's standard
  // input).
  std::vector<platform::FileIdentity> readFiles;
  std::vector<platform::FileIdentity> writtenFiles;
  std::vector<std::string> outputPaths;  // final host names of the outputs
  std::int64_t reports = 0;              // problems reported in the run's input
};

// A session on `console` in the host directory `workingDirectory` ("" when
// it cannot be known).
Session makeSession(const platform::Console& console, std::string workingDirectory);

// How an open for reading ended: 0, or why it failed (an errno value, or
// one of the program's reasons in messages.h), for a message to give.
struct Opened {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// An empty `name.host` means the name resolved to no host file.
Opened openForRead(Session& session, TextReader& file, const platform::FileName& name);
// Silent; also refuses a file that the run is writing or replacing.
Opened openForReadQuiet(Session& session, TextReader& file, const platform::FileName& name);
// As openForReadQuiet, for a file that a text names: only a regular file,
// never a device, FIFO or socket (they could grow the text without end or
// wait for ever).
Opened openRegularQuiet(Session& session, TextReader& file, const platform::FileName& name);
bool openForWrite(Session& session, TextWriter& file, const platform::FileName& name);

// Removes the file of that name; one that is already gone is success.
void removeFile(const platform::FileName& name);

}  // namespace quillo::io
