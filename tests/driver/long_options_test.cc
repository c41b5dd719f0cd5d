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

// --help is GNU's kind of help, naming the version --version prints.
TEST(LongOptions, HelpAndVersion) {
  Workspace ws;
  testing::RunResult help = runInProcess(ws.dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind(testing::sj("使い方: quillo [オプション]... ファイル\r\n"), 0), 0u);
  for (const char* option : {"--encoding=", "--width=N", "--reflow", "--strict", "--version", "-ini:"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.out.find(testing::sj("quillo " QUILLO_VERSION_FOR_TESTS "。")), std::string::npos);
  // Anywhere among the parameters, and before everything else.
  EXPECT_EQ(runInProcess(ws.dir, {"missing.mpp", "--help"}).code, 0);
  testing::RunResult version = runInProcess(ws.dir, {"--version", "x.doc"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "quillo " QUILLO_VERSION_FOR_TESTS "\n");
  // They take no value.
  EXPECT_EQ(runInProcess(ws.dir, {"--help=yes"}).code, 1);
}

// In a UTF-8 locale the usage texts are UTF-8 ending in LF wherever they
// go; elsewhere Shift-JIS ending in CR LF, as always.
TEST(LongOptions, HelpInTheLocalesEncoding) {
  Workspace ws;
  const std::string help = "使い方: quillo [オプション]... ファイル\n";
  for (bool utf8 : {false, true}) {
    std::FILE* out = std::tmpfile();
    platform::Console console;
    console.outFd = ::fileno(out);
    console.errFd = ::fileno(out);
    console.localeUtf8 = utf8;
    Program usage = makeProgram({"C:\\Q", "-h"}, console, ws.dir);
    EXPECT_EQ(runProgram(usage), 0);
    Program gnu = makeProgram({"C:\\Q", "--help"}, console, ws.dir);
    EXPECT_EQ(runProgram(gnu), 0);
    std::string usageText = utf8 ? testing::utf8Fixture("usage.txt") : testing::fixture("usage.txt");
    std::string helpText = utf8 ? help : testing::sj(help.substr(0, help.size() - 1)) + "\r\n";
    EXPECT_EQ(testing::contentsOf(out).rfind(usageText + helpText, 0), 0u) << utf8;
    std::fclose(out);
  }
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
    EXPECT_EQ(refused.err, "quillo: --width には 1 から 32767 までの桁数を指定します\n") << bad;
  }
}

}  // namespace
}  // namespace quillo::driver
