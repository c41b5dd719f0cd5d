// The filter modes: --pre and --post read the file named or standard input,
// write the result to standard output and touch no file; reports go to
// standard error as FILE:LINE: warning: MESSAGE; --strict turns a run with
// reports into exit code 204.
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::crlf;
using testing::runFilter;
using testing::runInProcess;
using testing::sj;
using testing::Workspace;

const std::string kReply = "@setv(rp,20)\n承知しました。会議室は三階の第二会議室で問題ありません。\n";
const std::string kFilled = "承知しました。会議室\nは三階の第二会議室で\n問題ありません。\n";

TEST(Filter, BothModesFromStandardInputOrAFile) {
  Workspace ws;
  ws.write("reply.mpp", kReply);
  ws.write("mail.txt", "> 了解です。\n>> 元の文\n");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"--post"}, kReply, kFilled},
      {{"--post", "-"}, kReply, kFilled},
      {{"--post", "reply.mpp"}, "", kFilled},
      {{"reply.mpp", "--post"}, "", kFilled},
      {{"--pre"}, "> 了解です。\n>> 元の文\n", "@~2\n了解です。\n@~3\n元の文\n"},
      {{"--pre", "mail.txt"}, "", "@~2\n了解です。\n@~3\n元の文\n"},
      // The mode is the option's, whatever the extension says.
      {{"--post", "mail.txt"}, "", "> 了解です。\n>> 元の文\n"},
      // A Shift-JIS text keeps its own line ends too.
      {{"--post"},
       sj("@setv(rp,20)\r\n承知しました。会議室は三階の第二会議室で問題ありません。\r\n"),
       sj("承知しました。会議室\r\nは三階の第二会議室で\r\n問題ありません。\r\n")},
      {{"--post"}, sj("あいう\n"), sj("あいう\n")},
      {{"--post", "--eol=crlf"}, "あいう\n", "あいう\r\n"},
      {{"--post"}, "", ""},
      {{"--post"}, "no line end", "no line end\n"},
  };
  for (const Case& c : cases) {
    std::string what = ::testing::PrintToString(c.args);
    testing::RunResult r = runFilter(ws.dir, c.args, c.input);
    EXPECT_EQ(r.code, 0) << what << r.err;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, "") << what;
    EXPECT_EQ(ws.list(), (std::vector<std::string>{"mail.txt", "reply.mpp"})) << what;
  }
}

// The same text gives the same mail as the file mode writes with the
// settings a filter starts with.
TEST(Filter, SameMailAsTheFileMode) {
  Workspace ws;
  std::string reply = sj("@setv(rp,30)\r\n@~2\r\n") +
                      crlf({sj("これは引用された段落です。長いので折り返されます。"), sj("@~1"), "@sep(-)",
                            sj("@ind(+)"), sj("・項目"), "@nop", "  keep  ", "@nop"});
  ws.write("reply.mpp", reply);
  ASSERT_EQ(runInProcess(ws.dir, {"--quote-blanks", "--join", "--urls", "--signature", "--kinsoku=jlreq",
                                  "--line-break=unicode", "--eol=crlf", "reply.mpp"})
                .code,
            0);
  testing::RunResult r = runFilter(ws.dir, {"--post"}, reply);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, ws.read("reply.txt"));
}

TEST(Filter, ReportsAsEditorsReadThem) {
  Workspace ws;
  ws.makeDir("mail");
  ws.write("mail/sig.txt", "@setv(zz,1)\n");
  std::string reply =
      "一行目\n@incl(missing.txt)\n@incl(sig.txt)\n@setv(rp,10)\n" + std::string(30, 'x') + "\n";
  ws.write("mail/reply.mpp", reply);
  // A filter names the include it cannot read, as the directive does, and says why.
  const std::string missing = ":2: warning: @incl: missing.txt: No such file or directory\n";
  const std::string badKey = "mail/sig.txt:1: warning: @setv の第１引数がおかしいです\n";
  // A word wider than the line stands on the line that has nothing yet.
  const std::string tooLong = ":5: warning: 行長が許容範囲を超えました (output line 2)\n";

  testing::RunResult named = runFilter(ws.dir, {"--post", "mail/reply.mpp"}, "");
  EXPECT_EQ(named.code, 0);
  EXPECT_EQ(named.err, "mail/reply.mpp" + missing + badKey + "mail/reply.mpp" + tooLong);
  EXPECT_EQ(named.out, "一行目\n" + std::string(30, 'x') + "\n");

  // From standard input, names resolve against the working directory.
  testing::RunResult piped = runFilter(ws.dir + "/mail", {"--post"}, reply);
  EXPECT_EQ(piped.err, "<stdin>" + missing + "sig.txt:1: warning: @setv の第１引数がおかしいです\n" +
                           "<stdin>:5: warning: 行長が許容範囲を超えました (output line 2)\n");

  // The form says "warning:" itself: the file modes' "(warning)" is not repeated.
  testing::RunResult wide =
      runFilter(ws.dir, {"--post", "--urls=off", "--line-break=tokens"}, std::string(100, 'w') + "\n");
  EXPECT_EQ(wide.err,
            "<stdin>:1: warning: 改行が許容範囲より短いです (output line 1)\n"
            "<stdin>:1: warning: 行長が許容範囲を超えました (output line 2)\n");

  // Pre-processing reports bytes that are not the text's encoding.
  testing::RunResult pre = runFilter(ws.dir, {"--pre", "--encoding=utf-8"}, "ok\nbad \xff\n");
  EXPECT_EQ(pre.err, "<stdin>:2: warning: 文字コードとして正しくないバイトがあります\n");
  EXPECT_EQ(pre.out, "@~1\nok\nbad \xff\n");
  EXPECT_EQ(ws.list("mail"), (std::vector<std::string>{"reply.mpp", "sig.txt"}));
}

TEST(Filter, StrictEndsARunWithReportsWith204) {
  Workspace ws;
  ws.write("bad.mpp", "@incn(none)\n");
  ws.write("good.mpp", "text\n");
  ws.write("broken.txt", "ok\xff\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"--strict", "--post", "bad.mpp"}, 204},
      {{"--post", "bad.mpp"}, 0},
      {{"--strict", "--post", "good.mpp"}, 0},
      {{"--strict", "bad.mpp"}, 204},
      {{"--strict", "good.mpp"}, 0},
      {{"--strict", "--encoding=utf-8", "broken.txt"}, 204},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runFilter(ws.dir, c.args, "").code, c.code) << ::testing::PrintToString(c.args);
  }
  // The file mode writes its files as always.
  EXPECT_TRUE(ws.exists("bad.err"));
  EXPECT_TRUE(ws.exists("good.txt"));
}

TEST(Filter, ConfigurationAndStartUp) {
  Workspace ws;
  ws.write("narrow.dat", sj("改行開始桁=10\r\n"));
  ws.write("reply.mpp", "あいうえおかきくけこさしすせそ\n");
  const std::string narrow = "あいうえお\nかきくけこ\nさしすせそ\n";

  testing::RunResult f =
      runFilter(ws.dir, {"-fnarrow.dat", "--post", "-"}, "あいうえおかきくけこさしすせそ\n");
  EXPECT_EQ(f.code, 0);
  EXPECT_EQ(f.out, narrow);
  EXPECT_EQ(runFilter(ws.dir, {"-fnarrow.dat", "--post", "reply.mpp"}, "").out, narrow);

  // A named file that is not there is said on standard error; the file
  // modes stay silent.
  testing::RunResult missing = runFilter(ws.dir, {"-fnone.dat", "--post"}, "x\n");
  EXPECT_EQ(missing.code, 0);
  EXPECT_EQ(missing.out, "x\n");
  EXPECT_EQ(missing.err, "quillo: none.dat: 設定ファイルがありません。組み込みの設定を使います\n");
  EXPECT_EQ(runFilter(ws.dir, {"-ini:none", "--post"}, "").err,
            "quillo: none.INI: 設定ファイルがありません。組み込みの設定を使います\n");
  EXPECT_EQ(runInProcess(ws.dir, {"-fnone.dat", "reply.mpp"}).err, "");

  // A filter's every message is a filter's, those of the options before it
  // too; a file it cannot open is named as given, with the system's reason.
  struct Refused {
    std::vector<std::string> args;
    int code;
    std::string err;
  } refused[] = {
      {{"--pre", "--post"}, 1, "quillo: --pre、--post、--reflow は一つしか指定できません\n"},
      {{"--nosuch", "--post"}, 1, "quillo: 不明なオプションです: --nosuch\n"},
      {{"--post=yes"}, 1, "quillo: --post は値を取りません\n"},
      {{"--post", "a.mpp", "b.mpp"}, 1, "起動パラメータが多すぎます。\n"},
      {{"--post", "none.mpp"}, 3, "quillo: none.mpp: No such file or directory\n"},
      {{"--post", "."}, 3, "quillo: .: Is a directory\n"},
  };
  for (const Refused& c : refused) {
    testing::RunResult r = runFilter(ws.dir, c.args, "");
    EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
  }
  // "-h" still asks for the usage text.
  EXPECT_EQ(runFilter(ws.dir, {"--post", "-h"}, "").code, 0);
}

// -ini looks beside the program first, then in the user's configuration.
TEST(Filter, IniFromTheUsersConfigurationDirectory) {
  Workspace ws;
  ws.makeDir("cfg");
  ws.makeDir("cfg/quillo");
  ws.write("cfg/quillo/quillow.ini", "Return1=10\n");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", ws.path("cfg").c_str(), 1);
  testing::RunResult r = runFilter(ws.dir, {"-ini", "--post"}, "あいうえおかきくけこさしすせそ\n");
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(r.out, "あいうえお\nかきくけこ\nさしすせそ\n");
}

}  // namespace
}  // namespace quillo
