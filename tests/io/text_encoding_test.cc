#include "io/text_encoding.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/workspace.h"

namespace quillo::io {
namespace {

// A text is valid throughout only when every byte of it was judged: the
// lines of one need no check of their own, so a byte left unjudged must
// never be taken as valid.
TEST(TextEncoding, ValidThroughoutOnlyWhenEveryByteWasJudged) {
  const std::string ascii(70000, 'a');
  testing::Workspace ws;
  struct Case {
    std::string rest;
    TextEncoding encoding;
    bool valid;
  } cases[] = {
      {ascii, TextEncoding::ShiftJis, true},  // ASCII is UTF-8 too
      {ascii + "\xE3\x81\x82", TextEncoding::Utf8, true},
      {ascii + "\xFF", TextEncoding::ShiftJis, false},
      {ascii + "\x1B$B", TextEncoding::Iso2022Jp, true},
  };
  for (const Case& c : cases) {
    ws.write("f", "abc" + c.rest);
    auto file = platform::openHostRead({"F", ws.path("f")});
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(::lseek(file->fd, 3, SEEK_SET), 3);
    Judgement judged = detectFileEncoding(*file, "abc", false, TextEncoding::ShiftJis);
    EXPECT_EQ(judged.encoding, c.encoding) << c.rest.substr(ascii.size());
    EXPECT_EQ(judged.validThroughout, c.valid) << c.rest.substr(ascii.size());
  }
  // What a pipe holds after its first block cannot be judged ahead.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "\xFF", 1), 1);
  ::close(fds[1]);
  platform::HostFile pipe;
  pipe.fd = fds[0];
  Judgement judged = detectFileEncoding(pipe, "abc", false, TextEncoding::ShiftJis);
  EXPECT_FALSE(judged.validThroughout);
  judged = detectFileEncoding(pipe, "abc", true, TextEncoding::ShiftJis);
  EXPECT_TRUE(judged.validThroughout);
}

}  // namespace
}  // namespace quillo::io
