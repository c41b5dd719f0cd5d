// Filling at UAX #14's opportunities (ICU, ja@lb=strict) with the kinsoku
// lists on top: examples, the words the tokenizer used to cut, and a
// property over generated mixed text held against ICU's own iterator.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <random>
#include <set>

#include "config/kinsoku_presets.h"
#include "platform/encoding.h"
#include "postprocess/filler.h"
#include "support/fill_harness.h"
#include "support/icu_breaks.h"
#include "support/sjis.h"
#include "text/char_table.h"

namespace quillo::postprocess {
namespace {

const text::CharModel kUtf8{text::CharSet::Utf8};

// The characters of a list that Shift-JIS holds, as a Shift-JIS run has them.
std::string inShiftJis(std::string_view list) {
  std::string kept;
  std::size_t at = 0;
  for (std::string_view c; !(c = text::nextChar(list, at, kUtf8)).empty();)
    kept += platform::utf8ToSjis(c).value_or("");
  return kept;
}

std::vector<std::string> fill(std::string_view line, std::int16_t rp, bool unicode, bool wholeUrls = false,
                              const text::CharModel& model = kUtf8) {
  config::Settings s;
  config::loadDefaults(s);
  s.format.rp = rp;
  std::string rs(config::kJlreqLineHead), re(config::kJlreqLineEnd);
  if (!model.isUtf8()) {
    rs = inShiftJis(rs);
    re = inShiftJis(re);
  }
  return testing::filledLines(line, LinePrefixes{}, s.format, rs, re, model, wholeUrls, unicode);
}

TEST(LineBreakRule, Examples) {
  struct Case {
    std::string line;
    std::int16_t rp;
    bool wholeUrls;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      // A closing mark that does not fit hangs, as with tokens.
      {"あいうえ。かきくけ", 8, false, {"あいうえ。", "かきくけ"}},
      {"あいう「えお」かき", 8, false, {"あいう", "「えお」", "かき"}},
      // No empty line before a word wider than the line; it stands whole.
      {"説明 supercalifragilistic_expialidocious を",
       10,
       false,
       {"説明", "supercalifragilistic_expialidocious", "を"}},
      {"見て https://example.jp/very/long/path です",
       12,
       true,
       {"見て", "https://example.jp/very/long/path", "です"}},
      // The opening quotation mark goes to the next line with its word.
      {"URL は \"http://a.jp/\" です", 10, true, {"URL は", "\"http://a.jp/\"", "です"}},
      {"設定は /etc/apt/ です", 10, false, {"設定は", "/etc/apt/", "です"}},
      // Blanks that do not fit end the line: the word before them is not cut.
      {"戻る。/etc/passwd\t ユーザ", 17, false, {"戻る。/etc/passwd", "ユーザ"}},
      {"ログ /var/log/wtmp\tです", 18, false, {"ログ /var/log/wtmp", "です"}},
      // A line-end forbidden mark never ends a line for the blanks after it.
      {"あいう( /usr/bin", 8, false, {"あいう", "( /usr/", "bin"}},
      {"あいう「 /usr", 8, false, {"あいう", "「 /usr"}},
      {"ab‘ cd", 4, false, {"ab‘ cd"}},
      {"ab« cd", 4, false, {"ab« cd"}},
      // "@" is a character like any other: the word breaks after its "/".
      {"あ ab@c/def/ghi/jkl い", 10, false, {"あ ab@c/", "def/ghi/", "jkl い"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.line, c.rp, true, c.wholeUrls), c.out) << c.line;
}

// Whether some break of `lines` falls at the '|' of `cut`.
bool cutsAt(const std::vector<std::string>& lines, std::string_view cut) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if ((lines[i] + "|" + lines[i + 1]).find(cut) != std::string::npos) return true;
  }
  return false;
}

// The cuts the tokenizer made in a Japanese mail's technical words, each at
// every column where it made it: never with UAX #14's opportunities, in
// UTF-8 or Shift-JIS.
TEST(LineBreakRule, TechnicalWordsTheTokensCut) {
  struct Case {
    std::string words;
    std::vector<std::string> cuts;
  };
  const Case cases[] = {
      {"詳しくは \"/usr/share/doc/apt/\" を見て", {"\"|/usr"}},
      {"URL は \"http://example.jp/\" です", {"\"|http"}},
      {"値は \"$http_proxy\" です", {"\"|$", "$|http", "$http_|proxy"}},
      {"\"Release\" ファイルと \"aptitude ...\" を使います", {"Release|\"", "...|\""}},
      {"設定は /etc/apt/ にある", {"/etc|/apt"}},
      {"変数 \"$LC_*\" と en_US.UTF-8 と C.UTF-8 です", {"$|LC_", "en_|US", "C.UTF|-8"}},
      {"指定は --force-all と Alt-SysRq です", {"--force|-all", "Alt|-SysRq"}},
      {"詳細は more(1) と pam_systemd(8) と sysfs.txt(.gz) へ",
       {"more|(1)", "pam_systemd|(8)", "sysfs.txt|(.gz)"}},
      {"使用率は 2% です", {"2|%"}},
      {"待ちます……そして——終わり", {"…|…", "—|—"}},
  };
  for (const Case& c : cases) {
    const std::string sjis = testing::sj(c.words);
    for (const std::string& cut : c.cuts) {
      std::vector<std::int16_t> columns;
      for (std::int16_t rp = 4; rp <= 40; ++rp) {
        if (cutsAt(fill(c.words, rp, false), cut)) columns.push_back(rp);
      }
      EXPECT_FALSE(columns.empty()) << cut << ": the tokens never cut it";
      for (std::int16_t rp : columns) {
        EXPECT_FALSE(cutsAt(fill(c.words, rp, true), cut)) << cut << " at " << rp;
        EXPECT_EQ(fill(sjis, rp, true, false, text::CharModel{}),
                  [&] {
                    std::vector<std::string> twin;
                    for (const std::string& line : fill(c.words, rp, true)) twin.push_back(testing::sj(line));
                    return twin;
                  }())
            << cut << " at " << rp << " in Shift-JIS";
      }
    }
  }
}

// ICU's own opportunities for ja@lb=strict, and the two breaks Japanese
// typesetters allow besides: before an opening quotation mark after
// Japanese text, before a "/" after a blank.
std::set<std::size_t> allowedBreaks(const std::string& s) {
  std::vector<std::size_t> icu = testing::icuStrictBreaks(s);
  std::set<std::size_t> out(icu.begin(), icu.end());
  text::CharTable opening;
  text::useList(opening, config::kJlreqLineEnd, kUtf8);
  bool open = !s.empty() && s[0] == '"';  // a '"' opened a pair not yet closed
  for (std::size_t i = 1, previous = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i - 1]) & 0xC0) != 0x80) previous = i - 1;
    auto c = static_cast<UChar32>(text::decodeUtf8(s, previous).value);
    auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    bool afterJapanese = (width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_HALFWIDTH) &&
                         !text::contains(opening, s.substr(previous, i - previous));
    if (s[i] == '"' && !open && afterJapanese) out.insert(i);
    if (s.compare(i, 3, "“") == 0 && afterJapanese) out.insert(i);
    if (s[i] == '/' && s[i - 1] == ' ') out.insert(i);
    if (s[i] == '"') open = !open;
  }
  return out;
}

struct Violations {
  std::size_t notOpportunity = 0;
  std::size_t changedText = 0;
  std::size_t tooWide = 0;
};

// Fills `line` at `rp` and holds each break against ICU and the text and
// widths against the input.
Violations check(const std::string& line, std::int16_t rp, bool unicode, std::string& what) {
  Violations v;
  std::set<std::size_t> allowed = allowedBreaks(line);
  text::CharTable head, tail;
  text::useList(head, config::kJlreqLineHead, kUtf8);
  text::useList(tail, config::kJlreqLineEnd, kUtf8);
  auto charAt = [&](std::size_t b) {
    std::size_t end = b;
    return text::nextChar(line, end, kUtf8);
  };
  auto charBefore = [&](std::size_t b) {
    std::size_t start = b - 1;
    while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
    return std::string_view(line).substr(start, b - start);
  };
  std::size_t at = 0;
  for (const std::string& out : fill(line, rp, unicode)) {
    if (at > 0) {
      while (at < line.size() && line[at] == ' ') ++at;  // the blanks at a break go
      if (!allowed.contains(at)) {
        ++v.notOpportunity;
        what += " |" + out;
      }
    }
    if (line.compare(at, out.size(), out) != 0) ++v.changedText;
    std::size_t begin = at;
    at += out.size();
    // Wider than the column: hanging closing marks, or a word no opportunity divides.
    std::string_view body = out;
    while (!body.empty() &&
           text::displayWidth(body, text::AmbiguousWidth::Wide) > static_cast<std::size_t>(rp)) {
      std::size_t last = body.size() - 1;
      while (last > 0 && (static_cast<unsigned char>(body[last]) & 0xC0) == 0x80) --last;
      if (!text::contains(head, body.substr(last))) break;
      body = body.substr(0, last);
    }
    if (text::displayWidth(body, text::AmbiguousWidth::Wide) > static_cast<std::size_t>(rp)) {
      for (std::size_t b : allowed) {
        if (b <= begin || b >= at) continue;
        std::string_view piece(line.data() + begin, b - begin);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        // A break the kinsoku lists allow, after more than blanks.
        bool kinsokuAllows =
            line[b] != ' ' && !text::contains(head, charAt(b)) && !text::contains(tail, charBefore(b));
        if (!piece.empty() &&
            text::displayWidth(piece, text::AmbiguousWidth::Wide) <= static_cast<std::size_t>(rp) &&
            kinsokuAllows) {
          ++v.tooWide;
          what += " | wider than the column, though it may break at " + std::to_string(b) + ": " + out;
          break;
        }
      }
    }
  }
  while (at < line.size() && line[at] == ' ') ++at;
  if (at != line.size()) ++v.changedText;
  return v;
}

// Mixed technical Japanese, in pieces to be strung together at random.
const std::vector<std::string> kVocabulary = {"設定",
                                              "は",
                                              "を",
                                              "です",
                                              "カタカナ",
                                              "ー",
                                              "っ",
                                              "。",
                                              "、",
                                              "「",
                                              "」",
                                              "（",
                                              "）",
                                              "(",
                                              ")",
                                              "\"",
                                              "“",
                                              "”",
                                              " ",
                                              " ",
                                              " ",
                                              "/etc/apt/",
                                              "/usr/share/doc",
                                              "$http_proxy",
                                              "$LC_*",
                                              "en_US.UTF-8",
                                              "C.UTF-8",
                                              "--force-all",
                                              "Alt-SysRq",
                                              "more(1)",
                                              "2%",
                                              "10MB",
                                              "……",
                                              "——",
                                              "👍🏽",
                                              "abc",
                                              "quillo",
                                              "http://example.jp/a_b?c=1",
                                              "ｶﾀ",
                                              "3.14",
                                              "e.g.",
                                              "[x]",
                                              "！",
                                              "？"};

TEST(LineBreakRule, EveryBreakIsAnOpportunityOverGeneratedText) {
  const std::vector<std::string>& vocabulary = kVocabulary;
  std::mt19937 rng(20261220);
  Violations tokens;
  for (int round = 0; round < 400; ++round) {
    std::string line;
    int words = std::uniform_int_distribution<int>(1, 40)(rng);
    for (int i = 0; i < words; ++i) line += vocabulary[rng() % vocabulary.size()];
    auto rp = static_cast<std::int16_t>(6 + rng() % 50);
    std::string what = "rp " + std::to_string(rp) + ": " + line;
    Violations u = check(line, rp, true, what);
    EXPECT_EQ(u.notOpportunity, 0u) << what;
    EXPECT_EQ(u.changedText, 0u) << what;
    EXPECT_EQ(u.tooWide, 0u) << what;
    std::string ignored;
    Violations t = check(line, rp, false, ignored);
    tokens.notOpportunity += t.notOpportunity;
  }
  // Today's tokens fail the same property.
  EXPECT_GT(tokens.notOpportunity, 50u);
}

// What filling hands its sink, line by line.
std::vector<std::string> handed(std::string_view line, const LinePrefixes& prefixes,
                                const config::FormatSettings& format, KinsokuTables& tables, bool wholeUrls,
                                bool fastPaths) {
  return testing::handedLines(line, prefixes, format, tables, wholeUrls, fastPaths, true);
}

// The fast way (plain runs and jumps, the stop token settled at once) hands
// the sink what placing token by token hands it, byte for byte, in both encodings,
// with and without whole URLs, behind a prefix or none, with the kinsoku
// lists of the presets and lists of one's own.
TEST(LineBreakRule, TheFastWayFillsAsTokenByToken) {
  // With what a Shift-JIS run may not jump over: a TAB, the full-width space, "@".
  std::vector<std::string> vocabulary = kVocabulary, sjisVocabulary;
  vocabulary.insert(vocabulary.end(), {"\t", "\t", "　", "@x", "a@b"});
  for (const std::string& word : vocabulary) {
    if (auto sjis = platform::utf8ToSjis(word)) sjisVocabulary.push_back(*sjis);
  }
  std::mt19937 rng(20261220);
  for (auto [utf8, ownLists] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    text::CharModel model = utf8 ? kUtf8 : text::CharModel{};
    const std::vector<std::string>& words = utf8 ? vocabulary : sjisVocabulary;
    config::Settings s;
    config::loadDefaults(s);
    std::string rs(config::kJlreqLineHead), re(config::kJlreqLineEnd);
    if (ownLists) {  // lists of one's own, where UAX #14 would break
      rs += "をabc";
      re += "は$";
    }
    if (!utf8) {
      rs = inShiftJis(rs);
      re = inShiftJis(re);
    }
    KinsokuTables tables;
    useLists(tables, rs, re, model);
    for (int round = 0; round < 600; ++round) {
      std::string line;
      for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) line += words[rng() % words.size()];
      s.format.rp = static_cast<std::int16_t>(2 + rng() % 50);
      s.format.rpm = static_cast<std::int16_t>(rng() % 12);
      LinePrefixes prefixes;
      setLinePrefixes(prefixes, s.format, static_cast<std::int16_t>(rng() % 2),
                      static_cast<std::int16_t>(rng() % 3), false, 0);
      bool wholeUrls = rng() % 2 != 0;
      EXPECT_EQ(handed(line, prefixes, s.format, tables, wholeUrls, true),
                handed(line, prefixes, s.format, tables, wholeUrls, false))
          << "rp " << s.format.rp << (utf8 ? "" : " (Shift-JIS)") << (ownLists ? " (own lists)" : "") << ": "
          << line;
    }
  }
}

}  // namespace
}  // namespace quillo::postprocess
