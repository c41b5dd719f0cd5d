/*
 * Checks how key-value text is split into keys and values, by writing bytes to a scratch file,
 * loading them through a session and querying the resulting list. The cases cover trimming,
 * duplicates, comment lines, overlong lines and files that are empty or missing.
 */
#include "config/key_value_file.h"

#include <gtest/gtest.h>

#include "io/session.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::config {
namespace {

using testing::Workspace;

// Each call gets a fresh workspace, so no case sees another's file; the separator is fixed to '='.
KeyValueList load(const std::string& bytes, char comment, bool* ok = nullptr) {
  Workspace ws;
  ws.write("cfg", bytes);
  io::Session p = io::makeSession(platform::Console{}, ws.dir);
  KeyValueList list;
  bool loaded = loadKeyValueFile(p, "cfg", comment, '=', list);
  if (ok) *ok = loaded;
  return list;
}

TEST(KeyValueFile, LinesKeysAndValues) {
  KeyValueList l = load(
      "Refer = >>\r\n"
      "Quote= > \r\n"
      "Return1\r\n"
      "\r\n"
      "*comment=1\r\n"
      " *blank=first\r\n"
      "A=1\r\n"
      "A=2\r\n"
      "V=a=b\r\n"
      "=\r\n"
      "\tTabbed\t=\tv\t\r\n"
      "W=\x81\x40x\x81\x40\r\n",
      '*');
  EXPECT_EQ(valueOf(l, "Refer"), ">>");
  EXPECT_EQ(valueOf(l, "Quote"), ">");
  EXPECT_TRUE(hasKey(l, "Return1"));
  EXPECT_EQ(valueOf(l, "Return1"), "");
  EXPECT_FALSE(hasKey(l, "*comment"));
  // The comment character counts only in the first column: the leading space keeps this line, and
  // trimming then leaves "*blank" as key.
  EXPECT_EQ(valueOf(l, "*blank"), "first");
  EXPECT_EQ(valueOf(l, "A"), "2");  // the later line wins
  // The first '=' splits the line; later ones stay in the value.
  EXPECT_EQ(valueOf(l, "V"), "a=b");
  EXPECT_TRUE(hasKey(l, "="));  // the separator alone: the whole line as key
  EXPECT_EQ(valueOf(l, "Tabbed"), "v");
  EXPECT_EQ(valueOf(l, "W"), "\x81\x40x\x81\x40");  // only spaces and TABs are trimmed
  EXPECT_FALSE(hasKey(l, "refer"));                 // keys are case-sensitive
  EXPECT_EQ(valueOf(l, "Absent"), "");
}

TEST(KeyValueFile, IniSectionsAndOtherComments) {
  // With '[' as comment character the section headings drop out, so both K lines share one flat
  // list.
  KeyValueList l = load("[one]\nK=1\n[two]\nK=2\n;note=x\n", '[');
  EXPECT_EQ(valueOf(l, "K"), "2");
  EXPECT_FALSE(hasKey(l, "[one]"));
  EXPECT_TRUE(hasKey(l, ";note"));
}

TEST(KeyValueFile, LongLinesEmptyFilesAndMissingFiles) {
  KeyValueList l = load("K=" + std::string(298, 'v') + "\r\nNext=1\r\n", '*');
  // The line has 300 bytes; of the 255 kept, "K=" takes 2.
  EXPECT_EQ(valueOf(l, "K").size(), 253u);  // the first 255 bytes of the line
  EXPECT_EQ(valueOf(l, "Next"), "1");
  bool ok = false;
  // An empty file loads successfully with no nodes, unlike a missing one.
  EXPECT_TRUE(load("", '*', &ok).nodes.empty());
  EXPECT_TRUE(ok);
  Workspace ws;
  io::Session p = io::makeSession(platform::Console{}, ws.dir);
  KeyValueList none;
  EXPECT_FALSE(loadKeyValueFile(p, "missing", '*', '=', none));
  EXPECT_FALSE(loadKeyValueFile(p, "", '*', '=', none));
}

}  // namespace
}  // namespace quillo::config
