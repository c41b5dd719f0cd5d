// Opening and creating the text files of a run. Failures return false; the
// loud forms print the open message with the file's DOS name first. A
// created file can never be a file the run already has open (the same host
// file under any name): that creation fails like any other.
#pragma once

#include <string>

#include "driver/program.h"
#include "driver/text_file.h"

namespace quillo::driver {

// `hostPath` empty means the name resolved to no host file.
bool openForRead(Program& program, TextFile& file, const std::string& dosName,
                 const std::string& hostPath);
// Silent; also refuses a file that the run is writing.
bool openForReadQuiet(Program& program, TextFile& file, const std::string& dosName,
                      const std::string& hostPath);
bool openForWrite(Program& program, TextFile& file, const std::string& dosName,
                  const std::string& hostPath);

// Deletes the file when it holds no byte; a missing file is left alone.
void deleteIfEmpty(const std::string& hostPath, const std::string& dosName);

}  // namespace quillo::driver
