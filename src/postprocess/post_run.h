// The state of one post-processing run, shared by the main file and an
// included file: the formatting state the directives change, the line being
// processed, the output file and the error log.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/program.h"
#include "driver/text_file.h"
#include "text/char_table.h"

namespace quillo::postprocess {

inline constexpr int kMaxIndentLevel = 30;

struct PostState {
  std::int16_t quoteLevel = 0;
  std::array<std::int16_t, kMaxIndentLevel + 1> itemCounters{};
  std::int16_t indentLevel = 0;
  bool numbering = false;    // the next filled line gets an item number
  std::int64_t inputLine = 0;    // line number in the file being read
  std::int64_t outputLines = 0;  // lines written to the output so far
  bool nopMode = false;      // inside a verbatim block
};

struct PostRun {
  explicit PostRun(driver::Program& p) : program(p) {}
  driver::Program& program;
  driver::TextFile output;
  driver::TextFile errorLog;
  PostState state;
  std::string_view line;  // the current input line, without its line end
  std::string lineScratch;

  // Kinsoku tables for the current rs and re, and fillLine's scratch.
  text::CharTable lineHead;
  text::CharTable lineEnd;
  std::unique_ptr<std::array<std::uint8_t, 65536>> plainPairs =
      std::make_unique<std::array<std::uint8_t, 65536>>();
  std::string building;
  std::string held;
  std::string prefix;
};

}  // namespace quillo::postprocess
