/*
 * Asks ICU's line break iterator for the breaks of a UTF-8 text and returns them as byte offsets.
 */
#include "support/icu_breaks.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdint>

namespace quillo::testing {

std::vector<std::size_t> icuStrictBreaks(std::string_view utf8) {
  UErrorCode error = U_ZERO_ERROR;
  UBreakIterator* it = ubrk_open(UBRK_LINE, "ja@lb=strict", nullptr, 0, &error);
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<std::int64_t>(utf8.size()), &error);
  ubrk_setUText(it, text, &error);
  std::vector<std::size_t> out;
  // The start of the text is not reported: "ああ" gives 3 and 6, the second being its end.
  for (std::int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it))
    out.push_back(static_cast<std::size_t>(b));
  utext_close(text);
  ubrk_close(it);
  // One check is enough, because ICU calls that are passed a failed code do nothing and leave it
  // set.
  EXPECT_TRUE(U_SUCCESS(error));
  return out;
}

}  // namespace quillo::testing
