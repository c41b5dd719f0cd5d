// The kinsoku presets a run may choose instead of its configured lists:
// "legacy", the built-in lists, and "jlreq", the classes of the W3C's
// Requirements for Japanese Text Layout. Line head: closing brackets
// (cl-02), hyphens (cl-04), dividing punctuation (cl-05), middle dots
// (cl-06), full stops (cl-07), commas (cl-08), iteration marks (cl-09),
// the prolonged sound mark (cl-10) and small kana (cl-11), with their
// half-width forms, and the blanks as in the built-in list; line end:
// opening brackets (cl-01). The jlreq lists are UTF-8.
#pragma once

#include <optional>
#include <string_view>

namespace quillo::config {

enum class KinsokuPreset { Legacy, Jlreq };

// "legacy" or "jlreq" (any letter case).
std::optional<KinsokuPreset> kinsokuPresetNamed(std::string_view name);

extern const std::string_view kJlreqLineHead;
extern const std::string_view kJlreqLineEnd;

}  // namespace quillo::config
