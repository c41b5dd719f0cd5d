#include "preprocess/preprocess.h"

#include <gtest/gtest.h>

#include "driver/command_line.h"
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

}  // namespace
}  // namespace quillo::preprocess
