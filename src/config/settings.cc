#include "config/settings.h"

namespace quillo::config {

// " 　」｝）】〕』ー。、-).,｣:;=ぁぃぅぇぉっァィゥェォッ＞>?？ゃゅょャュョ・．，"
const std::string_view kDefaultLineHead =
    " \x81@\x81v\x81p\x81j\x81z\x81l\x81x\x81[\x81"
    "B\x81"
    "A-).,\xA3:;=\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xC1\x83@\x83"
    "B\x83"
    "D\x83"
    "F\x83H\x83"
    "b\x81\x84>?\x81H\x82\xE1\x82\xE3\x82\xE5\x83\x83\x83\x85\x83\x87\x81"
    "E\x81"
    "D\x81"
    "C";
// "（「｛【〔《『〝([{｢＜<\\￥"
const std::string_view kDefaultLineEnd =
    "\x81i\x81u\x81o\x81y\x81k\x81s\x81w\x87\x80([{\xA2\x81\x83<\x5C\x81\x8F";

void loadDefaults(Settings& settings) {
  settings.format =
      FormatSettings{">", 71, 6, 6, std::string(kDefaultLineHead), std::string(kDefaultLineEnd), 4, 4};
  settings.extensions = ExtensionSettings{".TXT", ".OUT", ".MPP", ".TXT", ".ERR"};
}

ExtensionClash findClash(const ExtensionSettings& e) {
  return {e.PriFileInExt == e.PriFileOutExt, e.PostFileInExt == e.PostFileOutExt,
          e.PriFileInExt == e.PostFileInExt};
}

}  // namespace quillo::config
