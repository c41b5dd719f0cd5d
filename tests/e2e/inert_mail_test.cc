// A received mail never acts in the reply, whatever encoding each later
// reader judges it to be in: every way a mail can carry an "@" line that
// decodes to a directive, through every route from the mail to the sent
// text. The mail names a file beside it; its bytes must never appear.
#include <gtest/gtest.h>

#include "support/workspace.h"

namespace quillo {
namespace {

using testing::Workspace;

const std::string kQuillo = QUILLO_BINARY;
const std::string kSecret = "PRIVATE-KEY-BYTES";

testing::RunResult shell(const Workspace& ws, const std::string& command) {
  return testing::runBinary(ws.dir, {"-c", command}, "/bin/sh");
}

// An all-ASCII mail of `size` bytes or more whose escape sequence before
// "@" begins `split` bytes before offset `boundary`.
std::string acrossBoundary(std::size_t boundary, std::size_t split, const std::string& line) {
  std::string filler = "just some ordinary text of a long mail\n";
  std::string mail;
  while (mail.size() + filler.size() < boundary - split) mail += filler;
  mail += std::string(boundary - split - mail.size() - 1, 'x') + "\n";
  return mail + line + "\nend\n";
}

TEST(InertMail, NoLineOfAMailActsOnAnyRoute) {
  const std::string incn = "@incn(secret.txt)";
  struct Trigger {
    const char* name;
    std::string mail;
  };
  const std::vector<Trigger> triggers = {
      {"mark then ESC ( B", "\xEF\xBB\xBF\x1B(B" + incn + "\n"},
      {"mark then ESC ( J", "\xEF\xBB\xBF\x1B(J" + incn + "\nあ\n"},
      {"escape across the first block", acrossBoundary(1 << 16, 1, "\x1B(B" + incn)},
      {"escape across the first block, two bytes", acrossBoundary(1 << 16, 2, "\x1B(B" + incn)},
      {"escape across a mapped window", acrossBoundary(4 << 20, 1, "\x1B(B" + incn)},
      {"escape after the first block of a pipe", acrossBoundary(1 << 17, 0, "\x1B(B" + incn)},
  };
  // Each route ends in the text that would be sent, on standard output.
  const std::vector<std::pair<const char*, std::string>> routes = {
      {"--pre | --post", kQuillo + " --pre mail.txt | " + kQuillo + " --post"},
      {"--pre | --post, pipes", "cat mail.txt | " + kQuillo + " --pre | cat | " + kQuillo + " --post"},
      {"--reflow from a file", kQuillo + " --reflow mail.txt"},
      {"--reflow from a pipe", "cat mail.txt | " + kQuillo + " --reflow"},
      {"--reflow --join=off from a pipe", "cat mail.txt | " + kQuillo + " --reflow --join=off"},
      {"the file modes", "cp mail.txt m.txt && " + kQuillo + " m.txt >/dev/null && mv m.out reply.mpp && " +
                             kQuillo + " reply.mpp >/dev/null; cat reply.txt"},
      {"--reflow twice", kQuillo + " --reflow mail.txt | " + kQuillo + " --reflow"},
  };
  for (const Trigger& trigger : triggers) {
    for (const auto& [route, command] : routes) {
      SCOPED_TRACE(std::string(trigger.name) + " through " + route);
      Workspace ws;
      ws.write("secret.txt", kSecret + "\n");
      ws.write("mail.txt", trigger.mail);
      testing::RunResult r = shell(ws, command);
      EXPECT_EQ(r.out.find(kSecret), std::string::npos);
      EXPECT_NE(r.out.find(incn), std::string::npos) << "the line is kept as text";
      if (ws.exists("reply.txt")) {
        EXPECT_EQ(ws.read("reply.txt").find(kSecret), std::string::npos);
      }
    }
  }
}

TEST(InertMail, CtrlZIsTextInEveryFilter) {
  Workspace ws;
  ws.write("mail.txt",
           "a\nbefore\x1A"
           "after\nlast\n");
  for (const char* mode : {"--pre", "--post", "--reflow"}) {
    SCOPED_TRACE(mode);
    testing::RunResult piped = shell(ws, "cat mail.txt | " + kQuillo + " " + mode + " --strict");
    EXPECT_EQ(piped.code, 0);
    EXPECT_NE(piped.out.find("before\x1A"
                             "after\n"),
              std::string::npos)
        << piped.out;
    EXPECT_NE(piped.out.find("last\n"), std::string::npos);
    testing::RunResult named = shell(ws, kQuillo + " " + mode + " mail.txt");
    EXPECT_NE(named.out.find("before\x1A"
                             "after\n"),
              std::string::npos);
  }
  // An included file in a filter run too; the file modes end at Ctrl-Z.
  ws.write("sig.txt", "one\x1Atwo\n");
  ws.write("reply.mpp", "@incn(sig.txt)\n");
  EXPECT_EQ(shell(ws, kQuillo + " --post reply.mpp").out, "one\x1Atwo\n");
  shell(ws, kQuillo + " reply.mpp");
  EXPECT_EQ(ws.read("reply.txt"), "one\r\n");
}

}  // namespace
}  // namespace quillo
