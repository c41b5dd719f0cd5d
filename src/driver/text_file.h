// Text files. Reading: a line ends at CR LF, a lone CR or a lone LF; the
// byte 0x1A (Ctrl-Z) or the physical end ends the data; lines of any length
// arrive whole. Writing: every line end is CR LF. Both directions are
// buffered in large blocks; a read or write failure raises IoFailure.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::driver {

inline constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

struct TextFile {
  platform::HostFile file;
  std::string hostPath;
  bool forWriting = false;
  std::string buffer;              // pending output
  std::unique_ptr<char[]> in;      // read-ahead block
  std::size_t inSize = 0;
  std::size_t pos = 0;             // next unread byte of the block
  bool physicalEnd = false;
  bool ctrlZ = false;
  // Where the next CR, LF and Ctrl-Z lie in the block (its size when none
  // does), each searched again only once pos has passed it.
  std::size_t nextStop[3] = {kUnknown, kUnknown, kUnknown};
};

// True when the next byte is Ctrl-Z or there is none.
bool atEnd(TextFile& file);

// Reads the next line, without its line end. Call only while !atEnd. The
// result views the file's buffer or `scratch`, and stays valid until the
// next read of the file.
std::string_view readLine(TextFile& file, std::string& scratch);

void writeText(TextFile& file, std::string_view text);
void writeLineEnd(TextFile& file);

// Writes out pending output and closes; a failure raises IoFailure.
void closeFile(TextFile& file);

}  // namespace quillo::driver
