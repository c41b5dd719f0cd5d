/*
 * Turns UTF-8 test text and fixture files into the Shift-JIS, CR LF form that tests feed in and
 * compare with. Fixtures gain their CRs while still UTF-8, and are then converted by sj.
 */
#include "support/sjis.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace quillo::testing {

std::string sj(std::string_view utf8) {
  auto converted = platform::utf8ToSjis(utf8);
  EXPECT_TRUE(converted.has_value()) << "not convertible: " << utf8;
  // EXPECT_TRUE does not stop the test, so a failed conversion goes on with an empty string.
  return converted.value_or(std::string());
}

}  // namespace quillo::testing

#include <fstream>
#include <sstream>

namespace quillo::testing {

std::string utf8Fixture(const std::string& name) {
  std::ifstream f(std::string(QUILLO_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(f.good()) << name;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string fixture(const std::string& name) {
  std::string text = utf8Fixture(name), out;
  for (char c : text) {
    // "a\nb" becomes "a\r\nb"; the fixture must hold bare LFs, or a CR would be doubled.
    if (c == '\n') out += '\r';
    out += c;
  }
  return sj(out);
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace quillo::testing
