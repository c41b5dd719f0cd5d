/*
 * Reads Unicode's break test files into cases, building each text from its hexadecimal code points
 * and noting the byte offset of each mark on the way. A missing file ends the reading loop at once
 * and gives no cases.
 */
#include "support/unicode_test_file.h"

#include <fstream>
#include <sstream>

namespace quillo::testing {

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Shifts bind tighter than & and |, so U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<BreakCase> breakCases(const std::string& name) {
  std::vector<BreakCase> cases;
  std::ifstream file("/usr/share/unicode/auxiliary/" + name);
  for (std::string line; std::getline(file, line);) {
    std::string data = line.substr(0, line.find('#'));
    // Lines that are blank or hold only a comment make no case.
    if (data.find_first_not_of(" \t") == std::string::npos) continue;
    BreakCase c;
    c.line = line;
    bool surrogate = false;
    std::istringstream words(data);
    for (std::string word; words >> word;) {
      if (word == "\xC3\xB7") {  // ÷
        // The offset is the size of the text built so far: "÷ 0020 × 0308 ÷" gives breaks 0 and 3
        // and a join at 1.
        c.breaks.push_back(c.text.size());
      } else if (word == "\xC3\x97") {  // ×
        c.joins.push_back(c.text.size());
      } else {
        unsigned long cp = std::stoul(word, nullptr, 16);
        // The bytes are still appended, but the flag drops the whole case at the end of the line.
        if (cp >= 0xD800 && cp <= 0xDFFF) surrogate = true;
        appendUtf8(c.text, cp);
      }
    }
    if (!surrogate) cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace quillo::testing
