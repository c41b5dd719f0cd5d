// The messages that post-processing reports through its Reporter: the
// program's traditional texts, each the catalogs' msgid.
#pragma once

#include <string_view>

#include "io/messages.h"

namespace quillo::postprocess {

inline constexpr std::string_view kQuoteAndNumber = N_("引用記号と番号は併用できません");
inline constexpr std::string_view kLineTooLong = N_("行長が許容範囲を超えました");
inline constexpr std::string_view kLineTooShort = N_("(warning) 改行が許容範囲より短いです");
// The same in a filter, whose report says "warning:" itself.
inline constexpr std::string_view kLineTooShortInFilter = N_("改行が許容範囲より短いです");
inline constexpr std::string_view kSepFirstArg = N_("@sep の第一引数は半角１文字です");
inline constexpr std::string_view kSepThirdArg = N_("@sep の第３引数は半角で c,t,b のどれかです");
inline constexpr std::string_view kSepFourthArg = N_("@sep の第４引数は数値です");
inline constexpr std::string_view kSepTooManyArgs = N_("@sep の引数は最大４個です");
inline constexpr std::string_view kIncnMissing = N_("@incn の入力ファイルがありません");
inline constexpr std::string_view kInclMissing = N_("@incl の入力ファイルがありません");
inline constexpr std::string_view kInclNested = N_("@incl は多重インクルードはサポートしていません");
inline constexpr std::string_view kSetvArgCount = N_("@setv の引数が２個ではありません");
inline constexpr std::string_view kSetvBadName = N_("@setv の第１引数がおかしいです");
inline constexpr std::string_view kSetvInds = N_("@setv(inds,**) の ** は数値指定です");
inline constexpr std::string_view kSetvTabs = N_("@setv(tabs,**) の ** は数値指定です");
inline constexpr std::string_view kSetvRp = N_("@setv(rp1,**) の ** は数値指定です");
inline constexpr std::string_view kSetvRpTolerance = N_("@setv(rp2,**) の ** は数値指定です");
inline constexpr std::string_view kNopUnterminated = N_("@nop のままファイルが終了しています");

// A filter names an include it cannot read, and says why.
// TRANSLATORS: the file's name as the directive gives it, then the reason.
inline constexpr std::string_view kIncnUnreadable = N_("@incn: %s: %s");
// TRANSLATORS: the file's name as the directive gives it, then the reason.
inline constexpr std::string_view kInclUnreadable = N_("@incl: %s: %s");

}  // namespace quillo::postprocess
