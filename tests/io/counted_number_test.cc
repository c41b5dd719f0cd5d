#include "io/counted_number.h"

#include <gtest/gtest.h>

#include <string>

namespace quillo::io {
namespace {

std::string paddedTo(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(digits.size() < width ? width - digits.size() : 0, ' ') + digits;
}

// Counting on carries through every width a run's line numbers reach.
TEST(CountedNumber, CountsOnAsItFormats) {
  CountedNumber n;
  EXPECT_EQ(n.digits(), "0");
  for (std::int64_t v = 1; v <= 1'100'000; ++v) {
    n.set(v);
    ASSERT_EQ(n.digits(), std::to_string(v));
    ASSERT_EQ(n.padded(5), paddedTo(v, 5));
  }
  EXPECT_EQ(n.padded(CountedNumber::kWidest), paddedTo(1'100'000, CountedNumber::kWidest));
}

// Any other value is formatted, and counting on goes on from it.
TEST(CountedNumber, JumpsAndCountsOnFromThere) {
  CountedNumber n;
  for (std::int64_t v :
       {7LL, 7LL, 99'999LL, 100'000LL, 12LL, 9LL, 10LL, 0LL, -1LL, 0LL, 1LL, 999'999'999'999LL,
        1'000'000'000'000LL, 9'223'372'036'854'775'807LL, -9'223'372'036'854'775'807LL - 1, 5LL}) {
    n.set(v);
    EXPECT_EQ(n.value(), v);
    EXPECT_EQ(n.digits(), std::to_string(v));
    EXPECT_EQ(n.padded(5), paddedTo(v, 5)) << v;
  }
}

}  // namespace
}  // namespace quillo::io
