// Shared pieces of the fuzz targets: one private temporary directory per
// process (removed at exit), a console that discards everything, and a
// reader that draws settings from the front of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/program.h"

namespace quillo::fuzz {

// The target's own directory; every file it touches lies below it.
const std::string& fuzzDirectory();

// Writes `bytes` to `name` below the directory (creating subdirectories).
void putFile(const std::string& name, std::string_view bytes);

// Removes every entry of the directory that is not in `keep` (a list of
// top-level names), so each input starts from the same files.
void resetDirectory(std::initializer_list<std::string_view> keep);

// A console writing to /dev/null, with /dev/null as its input.
platform::Console nullConsole();

// A program whose working directory and own directory are the fuzz directory.
driver::Program fuzzProgram(std::vector<std::string> args);

struct InputReader {
  std::string_view data;
  std::uint8_t byte() {
    if (data.empty()) return 0;
    auto b = static_cast<std::uint8_t>(data[0]);
    data.remove_prefix(1);
    return b;
  }
  // A number from a table of interesting values, up to `limit` in size.
  std::int16_t number(int limit);
  // A string of up to `max` bytes.
  std::string text(std::size_t max);
};

}  // namespace quillo::fuzz
