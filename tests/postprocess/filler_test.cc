// The filler on its own: lines in, lines out, no files.
#include "postprocess/filler.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/encoding.h"
#include "support/fill_harness.h"
#include "support/sjis.h"
#include "support/utf8_samples.h"

namespace quillo::postprocess {
namespace {

using testing::sj;

struct Out {
  std::string text;
  bool brokenEarly;
  bool operator==(const Out&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Out& o) {
  return os << '"' << o.text << '"' << (o.brokenEarly ? " (early)" : "");
}

config::FormatSettings narrowFormat(std::int16_t rp = 20) {
  config::Settings s;
  config::loadDefaults(s);
  s.format.rp = rp;
  return s.format;
}

std::vector<Out> filled(std::string_view line, const LinePrefixes& prefixes,
                        const config::FormatSettings& f) {
  KinsokuTables tables;
  useLists(tables, f.rs, f.re);
  FillScratch scratch;
  std::vector<Out> out;
  auto take = [](void* context, std::string_view text, std::string_view more, std::size_t, bool early) {
    static_cast<std::vector<Out>*>(context)->push_back({std::string(text).append(more), early});
  };
  fillText(line, prefixes, f, tables, scratch, LineSink{&out, take});
  return out;
}

// Where each line broke, as the filler tells its sink: early (a token did
// not fit) or at the end of the text. The examples of filling itself, with
// their reports, are fill_line_test's.
TEST(Filler, LinesAndWhereTheyBroke) {
  const std::string fox = "The quick brown fox jumps over the lazy dog.";
  struct Case {
    std::string line;
    LinePrefixes prefixes;
    std::int16_t rp;
    std::vector<Out> out;
  };
  const Case cases[] = {
      {fox, {}, 20, {{"The quick brown fox", true}, {"jumps over the lazy", true}, {"dog.", false}}},
      // A word wider than the line breaks early, onto a line of its own.
      {"Supercalifragilisticexpialidocious word",
       {},
       20,
       {{"", true}, {"Supercalifragilisticexpialidocious", true}, {"word", false}}},
      {"abcdefghijklmnopqrst\tx", {}, 20, {{"abcdefghijklmnopqrst", true}, {"\tx", false}}},
      {"", {">", ">"}, 20, {{">", false}}},
      {"   \t  ", {}, 20, {{"", false}}},
      {sj("あいうえ「かきくけこ"),
       {},
       10,
       {{sj("あいうえ"), true}, {sj("「かきくけ"), true}, {sj("こ"), false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(filled(c.line, c.prefixes, narrowFormat(c.rp)), c.out) << c.line;
}

// A prefix as wide as the line or wider leaves no column to break at: the
// text goes out in one line behind it, expanded and trimmed as ever, not a
// token a line behind the whole prefix. One column less still fills.
TEST(Filler, APrefixThatFillsTheLineLeavesItsTextUnbroken) {
  const std::string fox = "The quick brown fox jumps over the lazy dog.";
  const LinePrefixes five{">>>>>", ">>>>>"}, eight{"        ", "        "}, four{">>>>", ">>>>"};
  struct Case {
    std::string line;
    LinePrefixes prefixes;
    std::vector<Out> out;
  };
  const Case cases[] = {
      {fox, five, {{">>>>>" + fox, false}}},
      {sj("あいう「え」。\tお　か  "),
       eight,
       {{"        " + sj("あいう「え」。") + "  " + sj("お") + "  " + sj("か"), false}}},
      {"", five, {{">>>>>", false}}},
      {"ab cd", four, {{">>>>", true}, {">>>>ab", true}, {">>>>cd", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(filled(c.line, c.prefixes, narrowFormat(5)), c.out) << c.line;
}

TEST(Filler, PrefixesForTheState) {
  config::FormatSettings f = narrowFormat();
  f.inds = 4;
  f.refs = "> ";
  struct Case {
    std::int16_t indent, quote;
    bool numbering;
    std::int16_t number;
    LinePrefixes want;
  };
  const Case cases[] = {
      {0, 0, false, 0, {"", ""}},
      {0, 2, false, 0, {"> > ", "> > "}},
      {1, 1, false, 0, {"    > ", "    > "}},
      {0, 0, true, 3, {" 3. ", "    "}},
      {1, 0, true, 12, {"    12. ", "        "}},
      {0, 0, true, 123, {"123. ", "     "}},
      {0, 0, true, -4, {"-4. ", "    "}},
      {1, 1, true, 1, {"    ", "    "}},  // quote marks and a number: the indentation alone
      {-1, -1, false, 0, {"", ""}},
  };
  for (const Case& c : cases) {
    LinePrefixes p{"stale", "stale"};
    setLinePrefixes(p, f, c.indent, c.quote, c.numbering, c.number);
    EXPECT_EQ(p.first, c.want.first) << c.indent << c.quote << c.numbering;
    EXPECT_EQ(p.continuation, c.want.continuation) << c.indent << c.quote << c.numbering;
  }
}

// A TAB goes to the next tab stop of the line, counted from its start; a
// tab width below 1 makes it one blank; the full-width space is two.
TEST(Filler, TabsAndTheFullWidthSpace) {
  EXPECT_EQ(filled("a\tb", {}, narrowFormat(20))[0].text, "a   b");
  EXPECT_EQ(filled("abcd\tb", {}, narrowFormat(20))[0].text, "abcd    b");
  EXPECT_EQ(filled("abc\tb", {">>", ">>"}, narrowFormat(20))[0].text,
            ">>abc   b");  // the stop counts the prefix
  config::FormatSettings untabbed = narrowFormat(20);
  untabbed.tabs = 0;
  EXPECT_EQ(filled("a\tb", {}, untabbed)[0].text, "a b");
  EXPECT_EQ(filled(sj("a　b"), {}, narrowFormat(20))[0].text, "a  b");
}

// What filling hands its sink, line by line, the fast ways or token by token.
std::vector<std::string> handed(std::string_view line, const LinePrefixes& prefixes,
                                const config::FormatSettings& format, KinsokuTables& tables, bool wholeUrls,
                                bool fastPaths) {
  return testing::handedLines(line, prefixes, format, tables, wholeUrls, fastPaths, false);
}

// The test's words in `model`'s encoding (they are written in UTF-8).
std::vector<std::string> inModel(const std::vector<std::string>& words, const text::CharModel& model) {
  std::vector<std::string> out;
  for (const std::string& w : words) out.push_back(model.isUtf8() ? w : *platform::utf8ToSjis(w));
  return out;
}

// Words of the generated lines, in UTF-8: kinsoku marks, blanks, TABs, "@"
// words, URLs and addresses, words with "," and ".", a long word, and
// katakana whose Shift-JIS second byte is "@" or "A".
const std::vector<std::string> kWords = {"日本語の文章です",
                                         "亜亜亜亜亜",
                                         "ァ",
                                         "ア",
                                         "。",
                                         "、",
                                         "」",
                                         "）",
                                         "ー",
                                         "っ",
                                         "「",
                                         "（",
                                         "　",
                                         "a",
                                         "b1",
                                         "3.14",
                                         "e.g.",
                                         ",",
                                         ".",
                                         "(",
                                         ")",
                                         " ",
                                         " ",
                                         "\t",
                                         "@x",
                                         "@sep(a b)",
                                         "www.a.jp/x ",
                                         "user@example.jp",
                                         std::string(25, 'L')};

// Plain runs and jumps hand the sink what placing token by token hands it,
// byte for byte: in both encodings, over kinsoku marks at every place,
// TABs, full-width spaces, "@" words, URLs kept whole or not, second bytes
// that are "@", "A" or a TAB and lead bytes alone, bytes that are not
// UTF-8 and characters that are not plain, behind prefixes, with the
// default lists and lists of one's own.
TEST(Filler, TheFastWaysFillAsTokenByToken) {
  const std::vector<std::string>& japanese = kWords;
  const std::vector<std::string> strays = {"\x81",   "\x81 ",    "\xB1",
                                           "\x88\t", "\x88\x20", std::string(1, '\0')};
  const std::vector<std::string>& utf8Strays = testing::hardUtf8();
  std::mt19937 rng(20261220);
  for (bool utf8 : {false, true}) {
    text::CharModel model = utf8 ? text::CharModel{text::CharSet::Utf8} : text::CharModel{};
    std::vector<std::string> words = inModel(japanese, model);
    const std::vector<std::string>& own = utf8 ? utf8Strays : strays;
    words.insert(words.end(), own.begin(), own.end());
    // The default lists, then lists of one's own: with ASCII and wide
    // characters, and (UTF-8) with a cluster.
    for (int lists = 0; lists < (utf8 ? 3 : 2); ++lists) {
      bool ownLists = lists != 0;
      config::FormatSettings f = narrowFormat();
      std::string rs = ownLists ? "」。a@" : *platform::sjisToUtf8(config::kDefaultLineHead);
      std::string re = lists == 2 ? "(日e\u0301"
                       : ownLists ? "「（b "
                                  : *platform::sjisToUtf8(config::kDefaultLineEnd);
      KinsokuTables tables;
      useLists(tables, utf8 ? rs : *platform::utf8ToSjis(rs), utf8 ? re : *platform::utf8ToSjis(re), model);
      for (int round = 0; round < 500; ++round) {
        std::string line;
        for (int i = 0, n = static_cast<int>(rng() % 40); i < n; ++i) line += words[rng() % words.size()];
        f.rp = static_cast<std::int16_t>(2 + rng() % 60);
        f.tabs = static_cast<std::int16_t>(rng() % 9);
        LinePrefixes prefixes;
        setLinePrefixes(prefixes, f, static_cast<std::int16_t>(rng() % 2),
                        static_cast<std::int16_t>(rng() % 3), false, 0);
        bool wholeUrls = rng() % 2 != 0;
        ASSERT_EQ(handed(line, prefixes, f, tables, wholeUrls, true),
                  handed(line, prefixes, f, tables, wholeUrls, false))
            << "rp " << f.rp << (utf8 ? "" : " (Shift-JIS)") << (ownLists ? " (own lists)" : "") << ": "
            << line;
      }
    }
  }
}

// What filling a line in pieces hands its sink: pieces of random sizes,
// some below the margin a piece settles lines before its end.
struct RandomPieces {
  std::string_view rest;
  std::mt19937& rng;
  static std::string_view next(void* context, bool& ended) {
    auto& p = *static_cast<RandomPieces*>(context);
    std::size_t size =
        std::min<std::size_t>(p.rest.size(), p.rng() % 3 == 0 ? p.rng() % 64 : p.rng() % 12000);
    std::string_view piece = p.rest.substr(0, size);
    p.rest.remove_prefix(size);
    ended = p.rest.empty();
    return piece;
  }
};

std::vector<std::string> handedInPieces(std::string_view line, const LinePrefixes& prefixes,
                                        const config::FormatSettings& format, KinsokuTables& tables,
                                        bool wholeUrls, bool unicodeBreaks, std::mt19937& rng) {
  FillScratch scratch;
  std::vector<std::string> out;
  std::string kept;
  std::size_t first = std::min<std::size_t>(line.size() - 1, rng() % 12000);
  RandomPieces more{line.substr(first), rng};
  fillInPieces(line.substr(0, first), LinePieces{&more, RandomPieces::next}, kept, prefixes, format, tables,
               scratch, LineSink{&out, testing::recordHanded}, wholeUrls, unicodeBreaks);
  return out;
}

// A line read in pieces is filled as the whole line is, byte for byte and
// report for report: in both encodings, by the tokens and at UAX #14's
// opportunities (from each point the break finder begins afresh), with
// whole URLs or not, behind prefixes, with lines of long words (one longer
// than a piece's margin) and a prefix as wide as the line.
TEST(Filler, InPiecesAsWhole) {
  std::vector<std::string> japanese = kWords;
  japanese.push_back(std::string(300, 'L'));
  for (const char* w : {"\"", "「 ", "1,234", "( ", "‥"}) japanese.push_back(w);
  std::mt19937 rng(20261220);
  for (bool utf8 : {false, true}) {
    text::CharModel model = utf8 ? text::CharModel{text::CharSet::Utf8} : text::CharModel{};
    std::vector<std::string> words = inModel(japanese, model);
    config::FormatSettings f = narrowFormat();
    KinsokuTables tables;
    useLists(tables, utf8 ? *platform::sjisToUtf8(f.rs) : f.rs, utf8 ? *platform::sjisToUtf8(f.re) : f.re,
             model);
    for (int round = 0; round < 80; ++round) {
      std::string line;
      // Some lines hold a word longer than the margin a piece keeps.
      int n = static_cast<int>(1 + rng() % 6000), longAt = round % 4 == 3 ? static_cast<int>(rng()) % n : -1;
      for (int i = 0; i < n; ++i) {
        if (i == longAt) line += std::string(kPieceMargin + 900, 'M');
        line += words[rng() % words.size()];
      }
      f.rp = static_cast<std::int16_t>(2 + rng() % 80);
      LinePrefixes prefixes;
      setLinePrefixes(prefixes, f, static_cast<std::int16_t>(rng() % 2), static_cast<std::int16_t>(rng() % 3),
                      false, 0);
      if (round % 10 == 0) prefixes = {std::string(static_cast<std::size_t>(f.rp), '>'), ">"};
      bool wholeUrls = rng() % 2 != 0, unicodeBreaks = round % 2 != 0;
      ASSERT_EQ(handedInPieces(line, prefixes, f, tables, wholeUrls, unicodeBreaks, rng),
                testing::handedLines(line, prefixes, f, tables, wholeUrls, true, unicodeBreaks))
          << "rp " << f.rp << (utf8 ? "" : " (Shift-JIS)") << (unicodeBreaks ? " (UAX #14)" : "") << " round "
          << round;
    }
  }
}

// Pieces of one size after a first of another.
struct EvenPieces {
  std::string_view rest;
  std::size_t size;
  static std::string_view next(void* context, bool& ended) {
    auto& p = *static_cast<EvenPieces*>(context);
    std::string_view piece = p.rest.substr(0, p.size);
    p.rest.remove_prefix(piece.size());
    ended = p.rest.empty();
    return piece;
  }
};

// What reads back or ahead of where a piece resumes: a URL after "-" (a
// run of an address's bytes, which holds none), and a word of combining
// marks longer than the margin (whether the line before it was cut short
// hangs on the word's columns). Every line start is made the start of a
// piece, in both rules, with whole URLs.
TEST(Filler, InPiecesAsWholeWhereverAPieceResumes) {
  auto repeated = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string url = "-www.example.com/" + std::string(38, 'a') + "?" + std::string(21, 'a');
  const std::string marks = "e" + repeated("\u0301", 2200) + std::string(100, 'b');
  const std::string lines[] = {repeated("あ", 2025) + url + repeated("あ", 2000),
                               repeated("あ", 1500) + " " + marks + " " + repeated("あ", 1700)};
  const text::CharModel model{text::CharSet::Utf8};
  config::FormatSettings f = narrowFormat();
  f.rp = 71;
  KinsokuTables tables;
  useLists(tables, *platform::sjisToUtf8(f.rs), *platform::sjisToUtf8(f.re), model);
  for (const std::string& line : lines) {
    for (bool unicodeBreaks : {false, true}) {
      std::vector<std::string> whole = testing::handedLines(line, {}, f, tables, true, true, unicodeBreaks);
      for (std::size_t first = 1; first < line.size() - kPieceMargin; first += 29) {
        FillScratch scratch;
        std::vector<std::string> out;
        std::string kept;
        EvenPieces more{std::string_view(line).substr(first), 2 * kPieceMargin + 13};
        fillInPieces(std::string_view(line).substr(0, first), LinePieces{&more, EvenPieces::next}, kept, {},
                     f, tables, scratch, LineSink{&out, testing::recordHanded}, true, unicodeBreaks);
        ASSERT_EQ(out, whole) << "first piece " << first << (unicodeBreaks ? " (UAX #14)" : "");
      }
    }
  }
}

}  // namespace
}  // namespace quillo::postprocess
