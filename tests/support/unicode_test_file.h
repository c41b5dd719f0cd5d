// Unicode's own conformance files (Debian's unicode-data), as cases: each
// line a text in UTF-8 and the byte offsets where a break is allowed.
//
//   for (const BreakCase& c : breakCases("GraphemeBreakTest.txt")) ...
#pragma once

#include <string>
#include <vector>

namespace quillo::testing {

struct BreakCase {
  std::string text;                 // UTF-8
  std::vector<std::size_t> breaks;  // offsets in `text` where "÷" stands, 0 and its end included
  std::vector<std::size_t> joins;   // offsets where "×" stands
  std::string line;                 // the line of the file, for messages
};

// The cases of /usr/share/unicode/auxiliary/NAME, leaving out lines that
// hold a surrogate (UTF-8 cannot carry one). Empty when the file is missing.
std::vector<BreakCase> breakCases(const std::string& name);

// Appends the UTF-8 bytes of `cp` to `out`; utf8Of makes them a string.
void appendUtf8(std::string& out, unsigned long cp);
inline std::string utf8Of(unsigned long cp) {
  std::string out;
  appendUtf8(out, cp);
  return out;
}

}  // namespace quillo::testing
