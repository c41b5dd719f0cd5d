// Text files. Reading: a line ends at CR LF, a lone CR or a lone LF; the
// byte 0x1A (Ctrl-Z) or the physical end ends the data; lines of any length
// arrive whole. Writing: every line end is CR LF. Both directions are
// buffered in large blocks; a read or write failure raises IoFailure.
#pragma once

#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::driver {

struct TextFile {
  platform::HostFile file;
  std::string hostPath;
  bool forWriting = false;
  std::string buffer;      // read-ahead, or pending output when writing
  std::size_t pos = 0;     // next unread byte in buffer
  bool physicalEnd = false;
  bool ctrlZ = false;
};

// True when the next byte is Ctrl-Z or there is none.
bool atEnd(TextFile& file);

// Reads the next line, without its line end. Call only while !atEnd.
void readLine(TextFile& file, std::string& line);

void writeText(TextFile& file, std::string_view text);
void writeLineEnd(TextFile& file);

// Writes out pending output and closes; a failure raises IoFailure.
void closeFile(TextFile& file);

}  // namespace quillo::driver
