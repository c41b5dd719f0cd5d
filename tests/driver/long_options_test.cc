#include "driver/long_options.h"

#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::driver {
namespace {

using testing::runInProcess;
using testing::Workspace;

TEST(LongOptions, HelpAndVersion) {
  Workspace ws;
  std::string usage = testing::fixture("usage.txt");
  testing::RunResult help = runInProcess(ws.dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  ASSERT_EQ(help.out.rfind(usage, 0), 0u);  // the usage text, then the long options
  std::string more = help.out.substr(usage.size());
  EXPECT_NE(more.find(testing::sj("長いオプション")), std::string::npos);
  EXPECT_NE(more.find("--encoding="), std::string::npos);
  EXPECT_NE(more.find("--version"), std::string::npos);
  // Anywhere among the parameters, and before everything else.
  EXPECT_EQ(runInProcess(ws.dir, {"missing.mpp", "--help"}).code, 0);
  testing::RunResult version = runInProcess(ws.dir, {"--version", "x.doc"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "quillo " QUILLO_VERSION_FOR_TESTS "\n");
  // They take no value.
  EXPECT_EQ(runInProcess(ws.dir, {"--help=yes"}).code, 1);
}

// In a UTF-8 locale "--help" is UTF-8 wherever it goes; the usage text of
// a bare "quillo" stays as it always was.
TEST(LongOptions, HelpInTheLocalesEncoding) {
  Workspace ws;
  std::FILE* out = std::tmpfile();
  platform::Console console;
  console.outFd = ::fileno(out);
  console.errFd = ::fileno(out);
  console.localeUtf8 = true;
  Program p = makeProgram({"C:\\Q", "--help"}, console, ws.dir);
  EXPECT_EQ(runProgram(p), 0);
  EXPECT_NE(testing::contentsOf(out).find("長いオプション"), std::string::npos);
  std::fclose(out);
}

// --width sets the break column as the configuration's rp does ("org"
// restores it); a value that is not a column count ends the run with 1.
TEST(LongOptions, WidthIsTheBreakColumn) {
  Workspace ws;
  testing::RunResult r =
      testing::runFilter(ws.dir, {"--post", "--width=10"},
                         "あいうえおかきくけこさしす\n@setv(rp,4)\n@setv(rp,org)\nたちつてとなにぬねのは\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "あいうえお\nかきくけこ\nさしす\nたちつてと\nなにぬねの\nは\n");
  for (const char* bad : {"--width=0", "--width=", "--width=x", "--width=-3", "--width=40000", "--width"}) {
    testing::RunResult refused = testing::runFilter(ws.dir, {"--post", bad}, "a\n");
    EXPECT_EQ(refused.code, 1) << bad;
    EXPECT_NE(refused.err.find("--width takes a number of columns"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace quillo::driver
