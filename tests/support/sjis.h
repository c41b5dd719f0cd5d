// Test helpers: fixtures written as UTF-8 in the test source, turned into
// the Shift-JIS bytes the program reads and writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo::testing {

// The CP932 bytes of a UTF-8 text; fails the test if it does not convert.
std::string sj(std::string_view utf8);

}  // namespace quillo::testing

namespace quillo::testing {

// A UTF-8 fixture file under tests/fixtures, as Shift-JIS with CR LF ends.
std::string fixture(const std::string& name);
// The same as the file holds it: UTF-8, LF.
std::string utf8Fixture(const std::string& name);

// Lines joined with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);

}  // namespace quillo::testing
