// A received mail can never act: whatever its lines say, pre-processing
// then post-processing shows them as the sender wrote them, reads no local
// file for them, and leaves the user's own directives working.
#include <fstream>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::crlf;
using testing::runInProcess;
using testing::Workspace;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string hostName() {
  std::ifstream f("/etc/hostname");
  std::string name;
  std::getline(f, name);
  return name;
}

TEST(ReceivedMail, NoLineOfItActs) {
  // Each line as the sender wrote it, and as the sent mail must show it
  // after the quote marks.
  struct Hostile {
    std::string line;
    std::string shown;
  };
  const std::string up = "../../../../../../../../../../../../../..";
  const Hostile hostile[] = {
      {"@incn(secret.txt)", "@incn(secret.txt)"},
      {"@INCL(secret.txt)", "@INCL(secret.txt)"},
      {"@incn(sub/../secret.txt", "@incn(sub/../secret.txt"},  // "(" left open
      {"@incl('secret.txt)", "@incl('secret.txt)"},
      {"@incn(" + up + "/etc/hostname)", "@incn(" + up + "/etc/hostname)"},
      {"@incn(" + up + "/dev/zero)", "@incn(" + up + "/dev/zero)"},
      {"@setv(rp,5)", "@setv(rp,5)"},
      {"@Setv(refs,#", "@Setv(refs,#"},
      {"@~0", "@~0"},
      {"@~0\t", "@~0"},  // ends with a TAB already
      {"@i+", "@i+"},
      {"@n", "@n"},
      {"@sep(=,x,c,40", "@sep(=,x,c,40"},
      {"@NOP", "@NOP"},
  };
  const std::string answer = "My own answer goes here.";
  for (int depth = 0; depth <= 2; ++depth) {
    Workspace ws;
    ws.write("secret.txt", "TOPSECRET\r\n");
    ws.write("sig.txt", "-- \r\nTaro\r\n");
    std::string quote(static_cast<std::size_t>(depth), '>');
    std::string mail = quote + "Hello,\r\n";
    for (const Hostile& h : hostile) mail += quote + h.line + "\r\n";
    ws.write("mail.txt", mail);
    ASSERT_EQ(runInProcess(ws.dir, {"mail.txt"}).code, 0) << depth;
    ws.write("reply.mpp", ws.read("mail.out") + crlf({"@~0", answer, "@incn(sig.txt)"}));
    testing::RunResult r = runInProcess(ws.dir, {"reply.mpp"});
    ASSERT_EQ(r.code, 0) << depth << r.err;

    std::string prefix(static_cast<std::size_t>(depth) + 1, '>');
    std::vector<std::string> expected{prefix + "Hello,"};
    for (const Hostile& h : hostile) expected.push_back(prefix + h.shown);
    expected.insert(expected.end(), {answer, "-- ", "Taro"});
    std::string sent = ws.read("reply.txt");
    EXPECT_EQ(linesOf(sent), expected) << "depth " << depth;
    EXPECT_EQ(sent.find("TOPSECRET"), std::string::npos);
    if (!hostName().empty()) {
      EXPECT_EQ(sent.find(hostName() + "\r\n"), std::string::npos);
    }
    EXPECT_FALSE(ws.exists("reply.err")) << r.err;
  }
}

// The user's own directive lines, written after the received text, act.
TEST(ReceivedMail, TheUsersLinesStillAct) {
  Workspace ws;
  ws.write("mail.txt", crlf({"@nop", "> @~0 is a quote level"}));
  ASSERT_EQ(runInProcess(ws.dir, {"mail.txt"}).code, 0);
  std::string replyText = ws.read("mail.out");
  EXPECT_EQ(replyText, crlf({"@~1", "@nop ", "@~2", " @~0 is a quote level"}));
  ws.write("reply.mpp", replyText + crlf({"@~0", "@setv(rp,10)", "one two three four"}));
  ASSERT_EQ(runInProcess(ws.dir, {"reply.mpp"}).code, 0);
  EXPECT_EQ(ws.read("reply.txt"), crlf({">@nop", ">> @~0 is a quote level", "one two", "three four"}));
}

}  // namespace
}  // namespace quillo
