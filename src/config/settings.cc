#include "config/settings.h"

#include "driver/messages.h"
#include "platform/io_failure.h"

namespace quillo::config {

// " 　」｝）】〕』ー。、-).,｣:;=ぁぃぅぇぉっァィゥェォッ＞>?？ゃゅょャュョ・．，"
const std::string_view kDefaultLineHead = " \x81@\x81v\x81p\x81j\x81z\x81l\x81x\x81[\x81" "B\x81" "A-).,\xA3:;=\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xC1\x83@\x83" "B\x83" "D\x83" "F\x83H\x83" "b\x81\x84>?\x81H\x82\xE1\x82\xE3\x82\xE5\x83\x83\x83\x85\x83\x87\x81" "E\x81" "D\x81" "C";
// "（「｛【〔《『〝([{｢＜<\\￥"
const std::string_view kDefaultLineEnd = "\x81i\x81u\x81o\x81y\x81k\x81s\x81w\x87\x80([{\xA2\x81\x83<\x5C\x81\x8F";

namespace {
// "「受領メール変換前拡張子」と「受領メール変換後拡張子」の指定が同一です。"
constexpr std::string_view kClashPri = "\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81" "B";
// "「送付メール変換前拡張子」と「送付メール変換後拡張子」の指定が同一です。"
constexpr std::string_view kClashPost = "\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81" "B";
// "「受領メール変換前拡張子」と「送付メール変換前拡張子」の指定が同一です。"
constexpr std::string_view kClashIn = "\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81" "B";
// "どちらかの指定を変更してください。"
constexpr std::string_view kClashClose = "\x82\xC7\x82\xBF\x82\xE7\x82\xA9\x82\xCC\x8Ew\x92\xE8\x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
}  // namespace

void loadDefaults(Settings& settings) {
  settings.format = FormatSettings{">", 71, 6, 6, std::string(kDefaultLineHead),
                                   std::string(kDefaultLineEnd), 4, 4};
  settings.extensions = ExtensionSettings{".TXT", ".OUT", ".MPP", ".TXT", ".ERR"};
}

void validateExtensions(const Settings& settings, const platform::Console& console) {
  const ExtensionSettings& e = settings.extensions;
  bool pri = e.PriFileInExt == e.PriFileOutExt;
  bool post = e.PostFileInExt == e.PostFileOutExt;
  bool in = e.PriFileInExt == e.PostFileInExt;
  if (!pri && !post && !in) return;
  if (pri) driver::printMessage(console, kClashPri);
  if (post) driver::printMessage(console, kClashPost);
  if (in) driver::printMessage(console, kClashIn);
  driver::printMessage(console, kClashClose);
  throw platform::ProgramExit{2};
}

}  // namespace quillo::config
