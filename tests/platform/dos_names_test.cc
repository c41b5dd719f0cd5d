#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::platform {
namespace {

using testing::Workspace;

TEST(ResolveDosName, ExactThenCaseThenShortForm) {
  Workspace ws;
  ws.makeDir("Mail");
  ws.write("Mail/reply-to-tanaka.mpp", "x");
  ws.write("Mail/Notes.txt", "x");
  ws.write("Mail/notes.TXT", "x");
  std::string base = ws.dir + "/Mail/";
  EXPECT_EQ(resolveDosName("reply-to-tanaka.mpp", ws.dir + "/Mail"), base + "reply-to-tanaka.mpp");
  EXPECT_EQ(resolveDosName("MAIL\\REPLY-TO.MPP", ws.dir), base + "reply-to-tanaka.mpp");
  EXPECT_EQ(resolveDosName("mail/Reply-To-Tanaka.MPP", ws.dir), base + "reply-to-tanaka.mpp");
  // Several equal ignoring case: the exact one, else the first in byte order.
  EXPECT_EQ(resolveDosName("Mail/notes.TXT", ws.dir), base + "notes.TXT");
  EXPECT_EQ(resolveDosName("Mail/NOTES.TXT", ws.dir), base + "Notes.txt");
  EXPECT_FALSE(resolveDosName("Mail/missing.txt", ws.dir).has_value());
}

TEST(ResolveDosName, DrivesSeparatorsAndDots) {
  Workspace ws;
  ws.makeDir("a/b");
  ws.write("a/b/x.txt", "x");
  std::string abs = ws.dir + "/a/b/x.txt";
  std::string dosDir = ws.dir;  // host path as a DOS path on C:
  EXPECT_TRUE(resolveDosName("C:" + dosDir + "/a/b/x.txt", "/").has_value());
  EXPECT_TRUE(resolveDosName("c:" + dosDir + "\\A\\B\\X.TXT", "/").has_value());
  EXPECT_TRUE(resolveDosName("/" + dosDir + "//a///b/x.txt", "/").has_value());
  EXPECT_TRUE(resolveDosName("a/./b/../b/x.txt", ws.dir).has_value());
  EXPECT_FALSE(resolveDosName("D:" + dosDir + "/a/b/x.txt", "/").has_value());
  EXPECT_FALSE(resolveDosName(std::string("a/b/x.txt\0", 10), ws.dir).has_value());
  EXPECT_FALSE(resolveDosName("a/" + std::string(5000, 'x'), ws.dir).has_value());
}

TEST(ResolveDosName, ShiftJisNames) {
  Workspace ws;
  ws.write("返信.mpp", "x");      // UTF-8 on the host
  ws.write("\x95\x5C.txt", "x");  // raw bytes that are no UTF-8
  EXPECT_EQ(resolveDosName(testing::sj("返信.MPP"), ws.dir), ws.dir + "/返信.mpp");
  EXPECT_EQ(resolveDosName("\x95\x5C.TXT", ws.dir), ws.dir + "/\x95\x5C.txt");
}

TEST(ShortForm, CutsAsDosDoes) {
  EXPECT_EQ(shortForm("reply-to-tanaka.mpp"), "reply-to.mpp");
  EXPECT_EQ(shortForm("a.txtx"), "a.txt");
  EXPECT_EQ(shortForm("noext"), "noext");
}

TEST(SiblingPath, NamesOutputsAfterTheInput) {
  Workspace ws;
  EXPECT_EQ(siblingPath(ws.dir, "reply-to-tanaka.mpp", ".TXT"), ws.dir + "/reply-to-tanaka.txt");
  EXPECT_EQ(siblingPath(ws.dir, "MAIL.TXT", ".OUT"), ws.dir + "/MAIL.OUT");
  EXPECT_EQ(siblingPath(ws.dir, "mail.txtx", ".OUT"), ws.dir + "/mail.out");
  EXPECT_EQ(siblingPath(ws.dir, "Mail.txt", ".OUT"), ws.dir + "/Mail.OUT");
  ws.write("Reply.Txt", "old");
  EXPECT_EQ(siblingPath(ws.dir, "reply.mpp", ".TXT"), ws.dir + "/Reply.Txt");
  // An extension cannot lead into another directory.
  EXPECT_EQ(siblingPath(ws.dir, "reply.mpp", "/../"), "");
  // A character whose second byte is a backslash is no separator; the new
  // name keeps the input name's own bytes.
  EXPECT_EQ(siblingPath(ws.dir, "\x95\x5C.mpp", ".TXT"), ws.dir + "/\x95\x5C.txt");
  EXPECT_EQ(siblingPath(ws.dir, "表.mpp", ".TXT"), ws.dir + "/表.txt");
  EXPECT_EQ(siblingPath(ws.dir, "〜.mpp", ".TXT"), ws.dir + "/〜.txt");
  // An entry of the other encoding is no case variant of the new name.
  ws.write("\x95\x5C.TXT", "raw");
  EXPECT_EQ(siblingPath(ws.dir, "表.mpp", ".TXT"), ws.dir + "/表.txt");
  EXPECT_EQ(siblingPath(ws.dir, "\x95\x5C.mpp", ".TXT"), ws.dir + "/\x95\x5C.TXT");
}

}  // namespace
}  // namespace quillo::platform
