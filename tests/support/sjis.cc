#include "support/sjis.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace quillo::testing {

std::string sj(std::string_view utf8) {
  auto converted = platform::utf8ToSjis(utf8);
  EXPECT_TRUE(converted.has_value()) << "not convertible: " << utf8;
  return converted.value_or(std::string());
}

}  // namespace quillo::testing
