#include "preprocess/preprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "driver/command_line.h"
#include "io/text_reader.h"
#include "preprocess/quote_depth.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::preprocess {
namespace {

using testing::crlf;
using testing::Workspace;

TEST(QuoteDepth, Table) {
  struct Case {
    const char* refs;
    const char* line;
    std::size_t depth;
    const char* rest;
  };
  const Case cases[] = {
      {">", ">>x", 2, "x"},  {">", "> > x", 1, " > x"}, {">", "> Hello", 1, " Hello"},
      {">", ">", 1, ""},     {">", "", 0, ""},          {">", " >x", 0, " >x"},
      {">", "x>", 0, "x>"},  {"> ", "> > x", 2, "x"},   {"> ", "> > ", 2, ""},
      {"> ", "> >", 1, ">"}, {"> ", ">>x", 0, ">>x"},   {"> ", ">", 0, ">"},
      {"", ">>x", 0, ">>x"},  // an empty quote string recognises nothing
  };
  for (const Case& c : cases) {
    std::string_view line = c.line;
    EXPECT_EQ(quoteDepth(line, c.refs), c.depth) << c.refs << "|" << c.line;
    EXPECT_EQ(line, c.rest) << c.refs << "|" << c.line;
  }
  std::string deep(300, '>');
  std::string_view line = deep;
  EXPECT_EQ(quoteDepth(line, ">"), 300u);
}

// Marks counted as a line arrives, in two pieces cut anywhere, are the
// marks of the whole line: a mark cut in two, or a loose mark whose blank
// begins the next piece, waits for it.
TEST(QuoteDepth, CountedPieceByPiece) {
  struct Case {
    const char* refs;
    bool loose;
    const char* line;
  };
  const Case cases[] = {
      {">", false, ">>>x"},   {">", false, ">>>"},     {"> ", false, "> > >x"}, {"> ", false, "> >>"},
      {"> ", true, "> >> x"}, {"> ", true, ">> >  x"}, {"> ", true, "> > "},    {"＞", true, "＞＞ ＞x"},
      {"", false, ">>x"},     {"", true, "> x"},
  };
  for (const Case& c : cases) {
    std::string_view whole = c.line;
    LooseDepth expected;
    if (c.loose) {
      expected = looseQuoteDepth(whole, c.refs);
    } else {
      expected.depth = quoteDepth(whole, c.refs);
    }
    std::string_view line = c.line;
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      QuoteRun run(c.refs, c.loose);
      std::string_view first = line.substr(0, cut), second = line.substr(cut);
      // Done with the first piece, the second is text that follows.
      std::string text;
      if (run.take(first, false)) {
        text = std::string(run.text()) + std::string(second);
      } else {
        EXPECT_TRUE(run.take(second, true));
        text = run.text();
      }
      EXPECT_EQ(run.depth(), expected.depth) << c.line << " cut at " << cut;
      EXPECT_EQ(run.spaced(), expected.spaced) << c.line << " cut at " << cut;
      EXPECT_EQ(text, whole) << c.line << " cut at " << cut;
    }
  }
}

// Runs pre-processing on `mail` (bytes of mail.txt) with `refs`.
std::string preprocessed(const std::string& mail, const std::string& refs = ">") {
  Workspace ws;
  ws.write("mail.txt", mail);
  driver::Program p = driver::makeProgram({"C:\\Q", "mail.txt"}, platform::Console{}, ws.dir);
  driver::parseCommandLine(p);
  p.settings.format.refs = refs;
  EXPECT_TRUE(preprocess(p.session, p.files, p.settings));
  EXPECT_EQ(ws.read("mail.txt"), mail);
  return ws.read("mail.out");
}

TEST(Preprocess, WorkedExample) {
  std::string mail = crlf({"Hello", "> quoted", ">> deeper", ">", "> again", "", "", "Bye", "See you"});
  EXPECT_EQ(preprocessed(mail), crlf({"@~1", "Hello", "@~2", " quoted", "@~3", " deeper", "@~2", "", "@~2",
                                      " again", "@~1", "", "@~1", "", "@~1", "Bye", "See you"}));
}

TEST(Preprocess, EdgeCases) {
  EXPECT_EQ(preprocessed(""), "");
  EXPECT_EQ(preprocessed("a\r\nb"), crlf({"@~1", "a", "b"}));  // last line without an end
  EXPECT_EQ(preprocessed("a\r\n>b\x1A>c\r\n"), crlf({"@~1", "a", "@~2", "b"}));
  EXPECT_EQ(preprocessed("a\n>b\nc\n"), crlf({"@~1", "a", "@~2", "b", "@~1", "c"}));
  EXPECT_EQ(preprocessed(">>\r\nx\r\n"), crlf({"@~3", "", "@~1", "x"}));
  EXPECT_EQ(preprocessed("x\r\n\r\n\r\n"), crlf({"@~1", "x", "", "@~1", ""}));
  // A sender's "@" line gets a blank that keeps it from acting.
  EXPECT_EQ(preprocessed("@~5\r\n"), crlf({"@~1", "@~5 "}));
  EXPECT_EQ(preprocessed(std::string(300, '>') + "\r\n"), crlf({"@~301", ""}));
  EXPECT_EQ(preprocessed(">>x\r\n", ""), crlf({"@~1", ">>x"}));
  EXPECT_EQ(preprocessed(std::string("a\0b\r\n", 5)), crlf({"@~1", std::string("a\0b", 3)}));
  std::string japanese = testing::sj("＞日本語の引用です。");
  EXPECT_EQ(preprocessed(">" + japanese + "\r\n"), crlf({"@~2", japanese}));
}

TEST(Preprocess, LongLinesAndManyLines) {
  std::string line(100'000, 'x');
  EXPECT_EQ(preprocessed(">" + line + "\r\n"), crlf({"@~2", line}));
  // Longer than the write block: written straight through.
  std::string huge(3'000'000, 'y');
  EXPECT_EQ(preprocessed("a\r\n" + huge + "\r\nb\r\n"), crlf({"@~1", "a", huge, "b"}));
  std::string mail;
  for (int i = 0; i < 10'000; ++i) mail += "line\n";
  std::string out = preprocessed(mail);
  EXPECT_EQ(
      out, "@~1\r\n" + std::string() + [] {
        std::string s;
        for (int i = 0; i < 10'000; ++i) s += "line\r\n";
        return s;
      }());
}

// A reflow's pre-processing of `mail`, reading `piece` bytes of a line at
// a time: the reply text it writes, and the most that one step wrote.
struct Leg {
  std::string text;
  std::size_t most = 0;
  std::vector<std::int64_t> origins;  // of each line of the text
};

Leg reflowLeg(const std::string& mail, std::size_t piece, const std::vector<std::string>& options = {}) {
  Workspace ws;
  ws.write("mail.txt", mail);
  std::vector<std::string> params{"C:\\Q", "--reflow"};
  params.insert(params.end(), options.begin(), options.end());
  params.push_back("mail.txt");
  driver::Program p = driver::makeProgram(params, platform::Console{}, ws.dir);
  driver::parseCommandLine(p);
  std::string memory;
  io::LineOrigins origins;
  ReflowLeg reflow{&memory, &origins};
  Preprocessor pre(p.session, p.files, p.settings, &reflow);
  pre.setPieceBytes(piece);
  Leg leg;
  EXPECT_TRUE(pre.open());
  for (bool more = true; more;) {
    more = pre.step();
    if (!more) pre.finish();
    leg.most = std::max(leg.most, memory.size());
    leg.text += memory;
    memory.clear();
  }
  for (std::int64_t line = 1; line <= std::count(leg.text.begin(), leg.text.end(), '\n'); ++line)
    leg.origins.push_back(origins.originOf(line));
  return leg;
}

// A long line streams through the steps: each writes a bounded stretch,
// however long the line, and the text is the same whatever the pieces a
// line is read in: its marks, the blank after a sender's "@" line, lines
// joined to it and after it, the TAB that keeps it apart.
TEST(Preprocess, LongLinesStreamInBoundedSteps) {
  std::string japanese;
  while (japanese.size() < 2'000'000) japanese += "日本語の文章です。";
  const std::string wrapped = "来週の打ち合わせの件ですが、会議室は三階の第二会議室を予約しま\n";
  const std::string cases[] = {
      "> " + japanese + "\n",
      "@" + japanese + "\r\n@" + japanese + " \r\n",
      std::string(5000, '>') + " " + japanese + "\n" + std::string(3000, '>') + "\n",
      "> > " + wrapped + "> > " + japanese + "\n> > " + wrapped + "> > 続き\n",
      wrapped + japanese + "\tend\n" + wrapped + japanese + "\n" + wrapped,
      "> " + wrapped + "> 2. " + japanese + "\n>    " + japanese + "\n> -- \n",
  };
  for (const std::string& mail : cases) {
    Leg small = reflowLeg(mail, 40);
    Leg usual = reflowLeg(mail, io::kLongestTextPiece);
    EXPECT_EQ(small.text, usual.text) << mail.substr(0, 80);
    EXPECT_GT(small.text.size(), 2'000'000u);
    // A line's start is read whole up to about a piece's worth, then piece by piece.
    EXPECT_LT(small.most, io::kLongestTextPiece + 1024) << mail.substr(0, 80);
    EXPECT_LT(usual.most, 2 * io::kLongestTextPiece + 1024) << mail.substr(0, 80);
  }
  // The text itself: the marks gone, the line whole, an "@" line made text,
  // a line joined to a wrapped one unless a TAB stands in it, far along.
  const std::string line = wrapped.substr(0, wrapped.size() - 1);
  const std::pair<std::string, std::string> texts[] = {
      {"> " + japanese + "\n", "@setv(refs,'> ')\n@~1\n" + japanese + "\n"},
      {"@" + japanese + "\r\n", "@~0\n@" + japanese + " \n"},
      {std::string(70'000, '>') + "\nx\n", "@~70000\n\n@~0\nx\n"},
      {wrapped + japanese + "\n", "@~0\n" + line + japanese + "\n"},
      {wrapped + japanese + "\tend\n", "@~0\n" + line + "\n" + japanese + "\tend\n"},
      {japanese + "\n続きです。\n" + wrapped, "@~0\n" + japanese + "続きです。\n" + wrapped},
      {japanese + "\t" + japanese + "\n続きです。\n" + wrapped,
       "@~0\n" + japanese + "\t" + japanese + "\n続きです。\n" + wrapped},
  };
  for (const auto& [mail, text] : texts) EXPECT_EQ(reflowLeg(mail, 40).text, text) << mail.substr(0, 80);
}

// Lines that end with CR LF take the bulk way, which copies runs of lines
// at one depth together; lines that end with LF alone take the way of
// every other mail. Random mails, their lines ended either way, convert
// as the same lines all ended with LF, in a reply text and in a reflow's
// (each line's origin too): quote marks of several mailers at changing
// depths, empty lines, a sender's "@" lines, bad bytes, control bytes, and
// lines longer than a read block.
TEST(Preprocess, BulkLinesConvertAsLineByLine) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "",     "text",         "@~2",   "@x ", "@x\t",  "@", "a\tb", "\x82\xA0\x82\xA2",
      "\x81", "\xFF\x80\xFD", "a\0b"s, " >x", "> > x", "x>"};
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (const std::string refs : {">", "> ", "|", ""}) {
    for (int round = 0; round < 4; ++round) {
      std::string mail, plain;  // ended either way, and (after the first) with LF
      std::size_t depth = pick(3);
      while (mail.size() < 200'000) {
        if (pick(4) == 0) depth = pick(5) == 0 ? 17 + pick(20) : pick(4);  // past sixteen marks too
        std::string line;
        for (std::size_t i = 0; i < depth; ++i) line += pick(8) == 0 ? std::string(">") : refs;
        if (pick(60) == 0) {
          line += std::string(40'000 + pick(90'000), 'x');
        } else if (pick(5) != 0) {
          line += texts[pick(std::size(texts))];
          if (pick(2) == 0) line += std::string(pick(100), "ab\x88\x9F"[pick(4)]);
        }
        // The first line's end is the one a reflow writes: CR LF for both.
        mail += line + (pick(6) == 0 && !mail.empty() ? "\n" : "\r\n");
        plain += line + (plain.empty() ? "\r\n" : "\n");
      }
      EXPECT_EQ(preprocessed(mail, refs), preprocessed(plain, refs))
          << "refs '" << refs << "', round " << round;
      if (refs != ">") continue;
      const std::vector<std::string> plainly{"--join=off", "--quote-blanks=off"};
      Leg bulk = reflowLeg(mail, io::kLongestTextPiece, plainly);
      Leg byLine = reflowLeg(plain, io::kLongestTextPiece, plainly);
      EXPECT_EQ(bulk.text, byLine.text) << "round " << round;
      EXPECT_EQ(bulk.origins, byLine.origins) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace quillo::preprocess
