/*
 * Checks how DOS paths are made absolute and how they are cut into parts. Expansion fills in a
 * missing drive or directory from a DriveContext, resolves dots, turns slashes into backslashes
 * and raises ASCII letters to upper case. Splitting shortens only the name and the extension. Most
 * cases sit in tables, and a failure prints the input concerned.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace quillo::platform {
namespace {

DriveContext drives() {
  DriveContext d;
  d.currentDrive = 'C';
  // Held without drive or outer backslashes, which expansion supplies: "a:x" becomes A:\MAIL\X.
  d.currentDirectories['C'] = "HOME\\USER";
  d.currentDirectories['A'] = "MAIL";
  return d;
}

TEST(ExpandPath, Examples) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {
           Case{"C:\\A\\B\\..\\C", "C:\\A\\C"},
           Case{"C:\\..", "C:\\"},
           Case{"a:x", "A:\\MAIL\\X"},
           Case{"mail.txt", "C:\\HOME\\USER\\MAIL.TXT"},
           Case{"..\\..\\..\\x", "C:\\X"},
           Case{".\\sub\\.\\r.mpp", "C:\\HOME\\USER\\SUB\\R.MPP"},
           Case{"/tmp/x/mail.txt", "C:\\TMP\\X\\MAIL.TXT"},
           Case{"sub/mail.txt", "C:\\HOME\\USER\\SUB\\MAIL.TXT"},
           Case{"b:x", "B:\\X"},  // no current directory known for B:
           Case{"c:", "C:\\HOME\\USER\\"},
       }) {
    EXPECT_EQ(expandPath(c.in, drives()), c.out) << c.in;
  }
}

TEST(ExpandPath, RootAsCurrentDirectory) {
  DriveContext d;
  // An empty entry means the root, and the result must have one backslash there, not two.
  // currentDrive keeps its default, which has to act as C for this to pass.
  d.currentDirectories['C'] = "";
  EXPECT_EQ(expandPath("x.txt", d), "C:\\X.TXT");
}

TEST(ExpandPath, LeavesSecondByteOfCharacters) {
  // 0x95 0x5C: the second byte is the backslash byte; 0x83 0x61: it is 'a'.
  EXPECT_EQ(expandPath("C:\\\x95\x5C\x83\x61.txt", drives()), "C:\\\x95\x5C\x83\x61.TXT");
}

// The name ends at the first dot after the directory and keeps 8 bytes; the extension keeps 4, dot
// included. LONGFILENAME.TEXT thus gives LONGFILE and .TEX, while the .B.C of A.B.C just fits.
TEST(SplitPath, Examples) {
  struct Case {
    const char* in;
    const char* dir;
    const char* name;
    const char* ext;
  };
  for (const Case& c : {
           Case{"C:\\MAIL\\REPLY.MPP", "C:\\MAIL\\", "REPLY", ".MPP"},
           Case{"C:\\MAIL\\A.B.C", "C:\\MAIL\\", "A", ".B.C"},
           Case{"C:\\MAIL\\LONGFILENAME.TEXT", "C:\\MAIL\\", "LONGFILE", ".TEX"},
           Case{"C:\\MAIL\\NOEXT", "C:\\MAIL\\", "NOEXT", ""},
           Case{"C:X.TXT", "C:", "X", ".TXT"},
           Case{"C:\\\x95\x5C.TXT", "C:\\", "\x95\x5C", ".TXT"},
       }) {
    SplitPath p = splitPath(c.in);
    EXPECT_EQ(p.directory, c.dir) << c.in;
    EXPECT_EQ(p.name, c.name) << c.in;
    EXPECT_EQ(p.extension, c.ext) << c.in;
  }
}

TEST(SplitPath, KeepsLongDirectories) {
  std::string dir = "C:\\" + std::string(300, 'D') + "\\";
  EXPECT_EQ(splitPath(dir + "X.TXT").directory, dir);
}

}  // namespace
}  // namespace quillo::platform
