#include "config/kinsoku_presets.h"

#include "text/sjis.h"

namespace quillo::config {

std::optional<KinsokuPreset> kinsokuPresetNamed(std::string_view name) {
  std::string lower = text::toLowerSjis(name);
  if (lower == "legacy") return KinsokuPreset::Legacy;
  if (lower == "jlreq") return KinsokuPreset::Jlreq;
  return std::nullopt;
}

// Blanks; cl-02; cl-04 (with the full-width tilde that stands for the wave
// dash in Shift-JIS text); cl-05; cl-06; cl-07; cl-08; cl-09; cl-10; cl-11.
const std::string_view kJlreqLineHead =
    " 　"
    "’”)）〕]］}｝〉》」』】⦆｠〙〗»〟｣"
    "‐〜～゠–"
    "?？!！‼⁇⁈⁉"
    "・･:：;；"
    "。｡.．"
    "、､,，"
    "ヽヾゝゞ々〻"
    "ーｰ"
    "ぁぃぅぇぉァィゥェォっゃゅょゎゕゖッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ";

// cl-01.
const std::string_view kJlreqLineEnd = "‘“(（〔[［{｛〈《「『【⦅｟〘〖«〝｢";

}  // namespace quillo::config
