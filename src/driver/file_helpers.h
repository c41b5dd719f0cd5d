// Opening and creating the text files of a run. Failures return false; the
// loud forms print the open message with the file's DOS name first. An
// output is created as a replacement of its name (text_file.h): it can
// never replace a file the run reads (the same host file under any name),
// another output of the run, or a directory; such a creation fails like any
// other. A file being replaced is never read as an include.
#pragma once

#include <string>

#include "driver/program.h"
#include "driver/text_file.h"

namespace quillo::driver {

// `hostPath` empty means the name resolved to no host file.
bool openForRead(Program& program, TextFile& file, const std::string& dosName,
                 const std::string& hostPath);
// Silent; also refuses a file that the run is writing or replacing.
bool openForReadQuiet(Program& program, TextFile& file, const std::string& dosName,
                      const std::string& hostPath,
                      platform::ReadKind kind = platform::ReadKind::AnyButDirectory);
bool openForWrite(Program& program, TextFile& file, const std::string& dosName,
                  const std::string& hostPath);

// Removes the file of that name; one that is already gone is success.
void removeFile(const std::string& hostPath, const std::string& dosName);

}  // namespace quillo::driver
