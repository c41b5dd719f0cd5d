// A line of megabytes through each filter, as the real binary meets it
// from a file and from a pipe: pre-processing gives it back whole, behind
// its depth, and post-processing and a reflow fill it, every byte of it.
#include <gtest/gtest.h>

#include "support/workspace.h"

namespace quillo {
namespace {

using testing::runBinary;
using testing::Workspace;

// The filter's output for `input`, read from the file and from a pipe,
// which must give the same.
std::string filtered(const Workspace& ws, const std::string& mode, const std::string& input) {
  ws.write("mail.txt", input);
  testing::RunResult file = runBinary(ws.dir, {mode, "mail.txt"});
  testing::RunResult pipe = runBinary(ws.dir, {"-c", "cat mail.txt | " QUILLO_BINARY " " + mode}, "/bin/sh");
  EXPECT_EQ(file.code, 0) << file.err;
  EXPECT_EQ(file.err, "");
  EXPECT_EQ(pipe.out, file.out) << mode << " from a pipe";
  return file.out;
}

// The lines of a reflow's output, each at most `width` columns (a wide
// character two) and beginning with `prefix`, joined again by `seam`.
std::string unfilled(const std::string& out, const std::string& prefix, const std::string& seam,
                     std::size_t width) {
  std::string text;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    at = end + 1;
    std::size_t columns = 0;
    for (char b : line) {
      auto c = static_cast<unsigned char>(b);
      columns += c < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
    }
    EXPECT_LE(columns, width) << line;
    EXPECT_EQ(line.substr(0, prefix.size()), prefix) << line;
    text += (text.empty() ? "" : seam) + line.substr(prefix.size());
  }
  return text;
}

TEST(LongLines, ThroughEachFilterWhole) {
  Workspace ws;
  std::string japanese, english;
  while (japanese.size() < 3'000'000) japanese += "日本語の文章です。";
  while (english.size() < 2'000'000) english += "words of a sentence ";
  english.pop_back();

  EXPECT_EQ(filtered(ws, "--pre", "> " + japanese + "\n"), "@setv(refs,'> ')\n@~2\n" + japanese + "\n");
  // (The line end a filter keeps is the first one its first read block holds.)
  EXPECT_EQ(filtered(ws, "--pre", "a\r\n" + japanese + "\r\n"), "@~1\r\na\r\n" + japanese + "\r\n");
  EXPECT_EQ(filtered(ws, "--pre", "@" + english + "\n"), "@~1\n@" + english + " \n");

  EXPECT_EQ(unfilled(filtered(ws, "--post", japanese + "\n"), "", "", 72), japanese);
  EXPECT_EQ(unfilled(filtered(ws, "--reflow", "> " + japanese + "\n"), "> ", "", 72), japanese);
  EXPECT_EQ(unfilled(filtered(ws, "--reflow", english + "\n"), "", " ", 71), english);
}

}  // namespace
}  // namespace quillo
