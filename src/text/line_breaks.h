// Line-break opportunities (UAX #14) as ICU's line break iterator finds
// them, for a line in either character model: root rules, or the strict
// Japanese tailoring ("ja@lb=strict"). A Shift-JIS line is asked in its
// UTF-8 twin, so both take the same opportunities.
//
//   std::vector<std::uint8_t> at;
//   findLineBreaks("URL は http://x", model, BreakRules::JapaneseStrict, true, at);
//   // at[i] != 0: a line may break before byte i
//
// With `typesetterBreaks`, two breaks UAX #14 forbids and Japanese
// typesetters allow are opportunities too: before an opening quotation mark
// (an ASCII '"' opening a pair, or one of Unicode's initial quotes) that
// follows Japanese text, and before a "/" that follows a blank (which
// begins a path: so never right after that "/").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/char_model.h"

namespace quillo::text {

enum class BreakRules { Root, JapaneseStrict };

// Sets `at` to line.size() + 1 flags: nonzero where a line may break before
// that byte. Offset 0 is never one; the end always is.
void findLineBreaks(std::string_view line, const CharModel& model, BreakRules rules, bool typesetterBreaks,
                    std::vector<std::uint8_t>& at);

}  // namespace quillo::text
