/*
 * Checks the options that name a configuration file, from how the file is found to what its
 * settings do to a run. Most tests tell whether a file was loaded by its effect: a break column of
 * 6 splits a short reply in two, while the defaults leave it whole. Others look at exit codes,
 * which also show the order of the checks: the configuration is loaded and its extensions compared
 * before the inputs are counted. The last tests start the real executable, where its own location
 * and the files on disk matter.
 */
#include "driver/config_option.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::driver {
namespace {

using testing::crlf;
using testing::runBinary;
using testing::runInProcess;
using testing::sj;
using testing::Workspace;

// The host path of the workspace as a DOS path on C:.
std::string dosPath(const std::string& host) {
  std::string out = "C:" + host;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// The directory keeps its leading and trailing backslash, so a file name can be appended directly.
// Without a drive or a directory the result is empty.
TEST(DriveAndDirectoryOf, ProgramPath) {
  EXPECT_EQ(driveOf("C:\\TOOLS\\QUILLO.EXE"), "C:");
  EXPECT_EQ(dosDirectoryOf("C:\\TOOLS\\QUILLO.EXE"), "\\TOOLS\\");
  EXPECT_EQ(driveOf("QUILLO.EXE"), "");
  EXPECT_EQ(dosDirectoryOf("QUILLO.EXE"), "");
  EXPECT_EQ(dosDirectoryOf("\\BIN\\Q"), "\\BIN\\");
  EXPECT_EQ(dosDirectoryOf(""), "");
}

// Nine characters: more than a break column of 6, so it splits at the blank, and far below the
// default 71.
const std::string kReply = "abcd efgh\r\n";

// Runs post-processing of reply.mpp with the given option, then reads reply.txt.
std::string formattedWith(Workspace& ws, const std::string& option,
                          const std::string& programPath = "C:\\Q") {
  ws.write("reply.mpp", kReply);
  testing::RunResult r = runInProcess(ws.dir, {option, "reply.mpp"}, programPath);
  EXPECT_EQ(r.code, 0) << option << r.err;
  std::string out = ws.exists("reply.txt") ? ws.read("reply.txt") : "";
  // Removed so that the next call with the same workspace cannot read this run's output as its
  // own.
  std::remove(ws.path("reply.txt").c_str());
  return out;
}

TEST(ConfigurationOption, FormatFileForms) {
  Workspace ws;
  ws.write("FMT.DAT", sj("改行開始桁=6\n"));
  // The last form also shows that the name is matched without regard to case, since the file on
  // disk is FMT.DAT.
  for (const char* option : {"-fFMT.DAT", "-FFMT.DAT", "/fFMT.DAT", "/Ffmt.dat"}) {
    EXPECT_EQ(formattedWith(ws, option), "abcd\r\nefgh\r\n") << option;
  }
  EXPECT_EQ(formattedWith(ws, "-f"), kReply);         // empty name: defaults
  EXPECT_EQ(formattedWith(ws, "-fmissing"), kReply);  // missing file: defaults, silently
}

TEST(ConfigurationOption, IniForms) {
  Workspace ws;
  ws.makeDir("tools");
  ws.write("tools/quillow.ini", "Return1=6\n");
  // With plain -ini the file is looked for in the directory of the program path, so that path
  // points into tools. No program file needs to exist there.
  std::string program = dosPath(ws.dir) + "\\TOOLS\\QUILLO";
  for (const char* option : {"-ini", "-INI", "/Ini"}) {
    EXPECT_EQ(formattedWith(ws, option, program), "abcd\r\nefgh\r\n") << option;
  }
  // Without a program path, quillow.ini is looked for under its name alone.
  ws.write("quillow.ini", "Return1=6\n");
  EXPECT_EQ(formattedWith(ws, "-ini", ""), "abcd\r\nefgh\r\n");
  ws.write("MINE.INI", "Return1=6\n");
  ws.write("mine.cfg", "Return1=6\n");
  ws.makeDir("cfg");
  ws.write("cfg/mine", "Return1=6\n");
  ws.write(".INI", "Return1=6\n");
  ws.makeDir("sub");
  // A name without an extension gets .INI, so mine finds MINE.INI; mine.cfg is used as it is, and
  // an empty name becomes .INI. Each file holds the same setting, so each option must give the
  // same split.
  for (const char* option : {"-ini:mine", "-Ini:MINE", "/ini:mine.cfg", "-ini:"}) {
    EXPECT_EQ(formattedWith(ws, option), "abcd\r\nefgh\r\n") << option;
  }
  ws.write("sub/reply.mpp", kReply);
  // Here the file found is cfg/mine itself, with no .INI added. The run starts in sub, so the ..
  // leads back to the workspace.
  testing::RunResult r = runInProcess(ws.path("sub"), {"-ini:..\\cfg\\mine", "reply.mpp"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("sub/reply.txt"), "abcd\r\nefgh\r\n");
}

TEST(ConfigurationOption, OrderOfTests) {
  Workspace ws;
  // An option alone is the input's missing parameter, after loading.
  ws.write("bad.ini", "PriFileOutExt=.TXT\n");
  // Ends with 2, not 1, though the input is missing too: the clash is found first.
  testing::RunResult clash = runInProcess(ws.dir, {"-ini:bad.ini"});
  EXPECT_EQ(clash.code, 2);
  // A missing ini file is no error in itself, so the run goes on to the parameter count.
  testing::RunResult few = runInProcess(ws.dir, {"-ini:none"});
  EXPECT_EQ(few.code, 1);
  EXPECT_EQ(few.err, sj("起動パラメータが少なすぎます。") + "\n\r");
  EXPECT_EQ(runInProcess(ws.dir, {"-help"}).code, 4);
  EXPECT_EQ(runInProcess(ws.dir, {"-inifile", "x.mpp"}).code, 1);  // no option: two inputs
}

TEST(ConfigurationOption, ClashingExtensionsEndWithTwo) {
  const std::string pri = sj("「受領メール変換前拡張子」と「受領メール変換後拡張子」の指定が同一です。");
  const std::string post = sj("「送付メール変換前拡張子」と「送付メール変換後拡張子」の指定が同一です。");
  const std::string in = sj("「受領メール変換前拡張子」と「送付メール変換前拡張子」の指定が同一です。");
  const std::string close = sj("どちらかの指定を変更してください。");
  struct Case {
    std::string ini;
    std::vector<std::string> messages;
  };
  // Each flag has its own line, in the order pri, post, in, and one closing line follows however
  // many there are.
  const Case cases[] = {
      {"PriFileOutExt=.TXT\n", {pri, close}},
      {"PostFileInExt=.TXT\n", {post, in, close}},
      {"PriFileOutExt=.TXT\nPostFileInExt=.TXT\n", {pri, post, in, close}},
  };
  for (const Case& c : cases) {
    Workspace ws;
    ws.write("cfg.ini", c.ini);
    // x.mpp does not exist, yet the code is 2 and not 3: the clash ends the run before the input
    // is opened.
    testing::RunResult r = runInProcess(ws.dir, {"-ini:cfg", "x.mpp"});
    EXPECT_EQ(r.code, 2) << c.ini;
    EXPECT_EQ(testing::messageLines(r.err), c.messages) << c.ini;
  }
}

TEST(ConfigurationOption, SettingsChangeARealRun) {
  Workspace ws;
  ws.write("fmt.dat", sj("* 私の書式\n引用文字=>>\n改行開始桁=20\n送付メール変換前拡張子=.DRF\n"
                         "送付メール変換後拡張子=.SND\n"));
  ws.write("reply.drf", crlf({"@~1", "The quick brown fox jumps over the lazy dog."}));
  testing::RunResult r = runBinary(ws.dir, {"-ffmt.dat", "reply.drf"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The quote mark counts towards the column. The second line is 2 + 18 = 20 and just fits; adding
  // fox to the first would make 17 + 4 = 21.
  EXPECT_EQ(ws.read("reply.snd"), crlf({">>The quick brown", ">>fox jumps over the", ">>lazy dog."}));
}

TEST(ConfigurationOption, IniBesideAnInstalledCopy) {
  Workspace ws;
  ws.makeDir("bin");
  // The executable is copied so that the directory searched for quillow.ini is one the test
  // controls.
  std::filesystem::copy_file(QUILLO_BINARY, ws.path("bin/quillo"));
  ws.write("bin/quillow.ini", "[quillo]\r\nRefer=# \r\n");
  ws.write("mail.txt", "hello\r\n");
  ws.write("reply.mpp", "@~1\r\nhello\r\n");
  testing::RunResult r = runBinary(ws.dir, {"-ini", "reply.mpp"}, ws.path("bin/quillo"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ws.read("reply.txt"), "#hello\r\n");  // trimmed value: "#"
}

TEST(ConfigurationOption, OutputThatNamesTheInputNeverDestroysIt) {
  Workspace ws;
  // Small letters keep .txt from clashing with the default .TXT, so the run passes that check and
  // is stopped only when the output would be opened.
  ws.write("cfg.ini", "PriFileOutExt=.txt\n");
  ws.write("MAIL.TXT", "> keep me\r\n");
  testing::RunResult r = runBinary(ws.dir, {"-ini:cfg.ini", "MAIL.TXT"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err.rfind(sj("ファイルが書き込みで開けませんでした。"), 0), 0u);
  EXPECT_EQ(ws.read("MAIL.TXT"), "> keep me\r\n");
  // The error log named like the output: neither is written, nothing mixed.
  ws.write("err.ini", "ErrorFileOutExt=.txt\n");
  ws.write("reply.mpp", "text\r\n");
  EXPECT_EQ(runBinary(ws.dir, {"-ini:err.ini", "reply.mpp"}).code, 3);
  EXPECT_EQ(ws.read("reply.mpp"), "text\r\n");
  EXPECT_FALSE(ws.exists("reply.txt"));
}

}  // namespace
}  // namespace quillo::driver
