/*
 * Checks how a command line becomes a mode and an input file, or an exit code with its message.
 * Some tests run the whole program in process and look at its code and output; others call
 * makeProgram and then parseCommandLine, and read what that leaves in the Program. The parameters
 * given to makeProgram start with the program path, while runInProcess takes the arguments alone.
 */
#include "driver/command_line.h"

#include <cerrno>
#include <cstdio>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo::driver {
namespace {

using testing::messageLines;
using testing::runInProcess;
using testing::sj;
using testing::Workspace;

TEST(HelpTest, EveryFormPrintsTheUsageText) {
  Workspace ws;
  std::string usage = testing::fixture("usage.txt");
  // The last form shows that a help request in first place wins over the parameter count: two more
  // arguments follow it and the code is still 0.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"-h"}, {"-H"}, {"/h"}, {"/H"}, {"?"}, {"-?"}, {"/?"}, {"/?", "x.txt", "y"}}) {
    testing::RunResult r = runInProcess(ws.dir, args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(ws.list().empty());
}

TEST(StartUp, ParameterCountAndModeErrors) {
  Workspace ws;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // An option is taken off before the inputs are counted, so -fFMT.DAT alone leaves too few. -help
  // is neither a help form nor an option; it is taken as an input name, and having no known
  // extension it ends with 4. None of these files exists, so the extension is judged before the
  // file is looked for.
  const Case cases[] = {
      {{"a.txt", "b.txt"}, 1, sj("起動パラメータが多すぎます。")},
      {{"-fFMT.DAT"}, 1, sj("起動パラメータが少なすぎます。")},
      {{"-help"}, 4, sj("拡張子が受領メールでも送付メールでもありません。")},
      {{"noext"}, 4, sj("拡張子が受領メールでも送付メールでもありません。")},
      {{"mail.doc"}, 4, sj("拡張子が受領メールでも送付メールでもありません。")},
  };
  for (const Case& c : cases) {
    testing::RunResult r = runInProcess(ws.dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_EQ(r.err, c.message + "\n\r") << c.args[0];
    EXPECT_EQ(r.out, "");
  }
}

TEST(StartUp, InputPathAndMode) {
  Workspace ws;
  ws.write("reply-to-tanaka.mpp", "");
  std::vector<std::string> params{"C:\\Q", "reply-to-tanaka.mpp"};
  Program p = makeProgram(params, platform::Console{}, ws.dir);
  parseCommandLine(p);
  EXPECT_EQ(p.mode, ProcessingMode::Postprocessing);
  // The DOS name is cut to eight characters and put in capitals, while hostFile keeps the full
  // name found on disk.
  EXPECT_EQ(p.files.input.fileName, "REPLY-TO.MPP");
  EXPECT_EQ(p.files.input.hostFile, ws.dir + "/reply-to-tanaka.mpp");
  EXPECT_EQ(p.files.input.hostDirectory, ws.dir);
  EXPECT_EQ(p.files.input.directory.substr(0, 3), "C:\\");
  EXPECT_EQ(p.files.input.directory.back(), '\\');

  // The extension is cut to three characters before the mode is chosen, so .txtx counts as .TXT
  // and means preprocessing.
  Program q = makeProgram({"C:\\Q", "mail.txtx"}, platform::Console{}, ws.dir);
  parseCommandLine(q);
  EXPECT_EQ(q.mode, ProcessingMode::Preprocessing);
  EXPECT_EQ(q.files.input.fileName, "MAIL.TXT");
  EXPECT_EQ(q.files.input.hostFile, "");  // there is no such file
}

TEST(StartUp, MissingInputEndsWithThree) {
  Workspace ws;
  testing::RunResult r = runInProcess(ws.dir, {"x.mpp"});
  EXPECT_EQ(r.code, 3);
  std::vector<std::string> lines = messageLines(r.err);
  ASSERT_EQ(lines.size(), 1u);
  // The message shows the DOS form of the path, so the same is built here: drive, backslashes, and
  // ASCII letters in capitals by subtracting 32.
  std::string expectedName = "C:" + ws.dir + "/X.MPP";
  for (char& c : expectedName) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  EXPECT_EQ(lines[0], sj("ファイルが読み込みで開けませんでした。") + expectedName);
  EXPECT_TRUE(ws.list().empty());
}

TEST(StartUp, UnknownWorkingDirectoryEndsWithThree) {
  std::FILE* err = std::tmpfile();
  platform::Console console;
  console.errFd = ::fileno(err);
  Program p = makeProgram({"C:\\Q", "reply.mpp"}, console, "");
  // The error is planted in the session by hand. The exit code is still 3; the errno only supplies
  // the text at the end of the message.
  p.session.workingDirectoryError = ENAMETOOLONG;
  EXPECT_EQ(runProgram(p), 3);
  EXPECT_EQ(testing::contentsOf(err),
            sj("quillo: 作業ディレクトリがわかりません: ") + "File name too long\n\r");
  std::fclose(err);
}

// The host's own bytes name the file first; the DOS form (case, short
// names, backslashes) only finds what they do not name.
TEST(StartUp, HostNamesComeFirst) {
  Workspace ws;
  ws.write("\x82\xa0.mpp", "");
  ws.write("あ.mpp", "");
  // The bytes 82 A0 are あ in Shift-JIS. The last argument holds the host's own parameters, and it
  // alone decides which of the two files is found, since the DOS parameters are the same in both
  // programs.
  Program raw = makeProgram({"C:\\Q", "\x82\xa0.mpp"}, platform::Console{}, ws.dir, {"/q", "\x82\xa0.mpp"});
  parseCommandLine(raw);
  EXPECT_EQ(raw.files.input.hostFile, ws.dir + "/\x82\xa0.mpp");
  Program utf8 = makeProgram({"C:\\Q", "\x82\xa0.mpp"}, platform::Console{}, ws.dir, {"/q", "あ.mpp"});
  parseCommandLine(utf8);
  EXPECT_EQ(utf8.files.input.hostFile, ws.dir + "/あ.mpp");
  Program folded = makeProgram({"C:\\Q", "A.MPP"}, platform::Console{}, ws.dir);
  // The file is created after makeProgram, so this passes only if the directory is searched in
  // parseCommandLine.
  ws.write("a.mpp", "");
  parseCommandLine(folded);
  EXPECT_EQ(folded.files.input.hostFile, ws.dir + "/a.mpp");
}

}  // namespace
}  // namespace quillo::driver
