// Mail as other mailers quote it, through both modes, with and without the
// settings for it: the reply text and the sent mail in full. The file
// modes keep every setting off unless asked; the filters start with all on.
#include <algorithm>
#include <sstream>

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

const std::string kMutt =
    "山田さん\n"
    "\n"
    "> > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
    "> > は前日までにお送りします。\n"
    "> 承知しました。\n"
    ">\n"
    "> -- \n"
    "> 佐藤\n";
const std::string kCompact =
    ">> 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
    ">> は前日までにお送りします。\n"
    "> 承知しました。\n";
const std::string kMixed =
    "> > 一つ目の行は空白で区切られた引用記号で始まる長めの文です。二行目へ\n"
    ">> 続きます。三行目は\n"
    "> >空白なしで続きます。\n";
const std::string kOutlook =
    "| 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
    "| は前日までにお送りします。\n";

// The quoted paragraph, joined, as each filter's reply text has it.
const std::string kJoined =
    "来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料は前日までにお送りします。";

struct Case {
  std::string name;
  bool filter;
  std::string mail;
  std::vector<std::string> preArgs;
  std::string reply;
  std::vector<std::string> postArgs;
  std::string sent;
};

TEST(OtherMailers, QuotedMailsThroughBothModes) {
  Workspace ws;
  ws.write("bar.dat", sj("引用文字=|\r\n"));
  const Case cases[] = {
      {"mutt, filters",
       true,
       kMutt,
       {"--pre"},
       "@setv(refs,'> ')\n@~1\n山田さん\n\n@~3\n" + kJoined + "\n@~2\n承知しました。\n\n@~2\n-- \n佐藤\n",
       {"--post"},
       "> 山田さん\n>\n> > > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。\n"
       "> > > 資料は前日までにお送りします。\n> > 承知しました。\n> >\n> > -- \n> > 佐藤\n"},
      {"mutt, filters without joining",
       true,
       kMutt,
       {"--pre", "--join=off"},
       "@setv(refs,'> ')\n@~1\n山田さん\n\n@~3\n来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
       "は前日までにお送りします。\n@~2\n承知しました。\n\n@~2\n-- \n佐藤\n",
       {"--post"},
       "> 山田さん\n>\n> > > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。\n"
       "> > > 資料\n> > > は前日までにお送りします。\n> > 承知しました。\n> >\n> > -- \n> > 佐藤\n"},
      {"mutt, file mode settings off",
       false,
       kMutt,
       {},
       "@~1\n山田さん\n\n@~2\n > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
       " > は前日までにお送りします。\n 承知しました。\n\n@~2\n -- \n 佐藤\n",
       {},
       ">山田さん\n>\n>> > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。\n"
       ">>資料\n>> > は前日までにお送りします。\n>> 承知しました。\n>>\n>> --\n>> 佐藤\n"},
      {"mutt, file mode settings on",
       false,
       kMutt,
       {"--quote-blanks", "--join"},
       "@setv(refs,'> ')\n@~1\n山田さん\n\n@~3\n" + kJoined + "\n@~2\n承知しました。\n\n@~2\n-- \n佐藤\n",
       {"--quote-blanks", "--signature"},
       "> 山田さん\n>\n> > > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。\n"
       "> > > 資料は前日までにお送りします。\n> > 承知しました。\n> >\n> > -- \n> > 佐藤\n"},
      {">> style",
       true,
       kCompact,
       {"--pre"},
       "@~3\n" + kJoined + "\n@~2\n承知しました。\n",
       {"--post"},
       ">>>来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資\n"
       ">>>料は前日までにお送りします。\n>>承知しました。\n"},
      {"mixed",
       true,
       kMixed,
       {"--pre"},
       "@~3\n一つ目の行は空白で区切られた引用記号で始まる長めの文です。二行目へ続きます。三行目は"
       "空白なしで続きます。\n",
       {"--post"},
       ">>>一つ目の行は空白で区切られた引用記号で始まる長めの文です。二行目へ続\n>>>きます。三行目は"
       "空白なしで続きます。\n"},
      {"Outlook style through refs",
       true,
       kOutlook,
       {"-fbar.dat", "--pre"},
       "@setv(refs,'| ')\n@~2\n" + kJoined + "\n",
       {"-fbar.dat", "--post"},
       "| | 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。\n| | 資料は前日までにお送りします。\n"},
  };
  for (const Case& c : cases) {
    std::string reply;
    std::string sent;
    if (!c.filter) {
      // The file modes, with whatever settings the case asks for.
      ws.write("mail.txt", c.mail);
      std::vector<std::string> pre = c.preArgs;
      pre.push_back("mail.txt");
      ASSERT_EQ(runInProcess(ws.dir, pre).code, 0) << c.name;
      reply = ws.read("mail.out");
      ws.write("reply.mpp", reply);
      std::vector<std::string> post = c.postArgs;
      post.push_back("reply.mpp");
      ASSERT_EQ(runInProcess(ws.dir, post).code, 0) << c.name;
      sent = ws.read("reply.txt");
    } else {
      reply = runFilter(ws.dir, c.preArgs, c.mail).out;
      sent = runFilter(ws.dir, c.postArgs, reply).out;
    }
    EXPECT_EQ(reply, c.reply) << c.name;
    EXPECT_EQ(sent, c.sent) << c.name;
  }
}

TEST(OtherMailers, ReflowKeepsEachLineAtItsDepth) {
  Workspace ws;
  struct Reflow {
    std::string name;
    std::string excerpt;
    std::string out;
  } cases[] = {
      {"mutt marks come back as they were",
       "> > quoted twice and wrapped by another mailer at a narrow\n> > column, in English.\n",
       "> > quoted twice and wrapped by another mailer at a narrow column, in\n> > English.\n"},
      {">> marks too", ">>quoted twice and wrapped by another mailer at a narrow\n>>column, in English.\n",
       ">>quoted twice and wrapped by another mailer at a narrow column, in\n>>English.\n"},
      // The first line's depth does not leak into the paragraphs after it.
      {"depths in turn",
       "> 引用された一行目です。これは長い段落の始まりで、送り手が\n> 六十桁ほどで折り返しました。\n"
       "ここは自分の返事です。\n> > さらに深い引用です。\n",
       "> 引用された一行目です。これは長い段落の始まりで、送り手が六十桁ほどで\n> 折り返しました。\n"
       "ここは自分の返事です。\n> > さらに深い引用です。\n"},
      {"a sender's line that looks like a directive stays text", "> @incn(/etc/passwd)\n@~5\n",
       "> @incn(/etc/passwd)\n@~5\n"},
      {"signature and blank lines", "本文です。\n\n-- \n佐藤\n", "本文です。\n\n-- \n佐藤\n"},
  };
  for (const Reflow& c : cases) {
    testing::RunResult r = runFilter(ws.dir, {"--reflow"}, c.excerpt);
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
  // Reports name the excerpt's own lines.
  testing::RunResult report =
      runFilter(ws.dir, {"--reflow"}, "first\n> " + std::string(90, 'x') + "\nlast\n");
  EXPECT_EQ(report.err, "<stdin>:2: warning: 行長が許容範囲を超えました (output line 2)\n");
  EXPECT_EQ(ws.list(), std::vector<std::string>{});
}

// A URL wider than the line starts the next one, at every depth: no empty
// line before it and no report of a short line, through a reflow and a
// reply; the file modes keep the empty line.
TEST(OtherMailers, AWordWiderThanTheLineLeavesNoEmptyLine) {
  Workspace ws;
  const std::string url = "https://portal.example.co.jp/minutes/2026/12/project-alpha-meeting-notes.html";
  for (std::string prefix : {"", "> ", "> > ", "> > > "}) {
    SCOPED_TRACE("depth " + std::to_string(prefix.size() / 2));
    std::string mail = prefix + "詳細は\n" + prefix + url + "を見てください。\n";
    testing::RunResult reflowed = runFilter(ws.dir, {"--reflow"}, mail);
    testing::RunResult replied = runFilter(ws.dir, {"--post"}, runFilter(ws.dir, {"--pre"}, mail).out);
    for (const testing::RunResult* r : {&reflowed, &replied}) {
      EXPECT_EQ(r->out.find(url + "\n"), r->out.find(url)) << r->out;
      std::istringstream lines(r->out);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find_first_not_of("> "), std::string::npos) << r->out;
      }
      EXPECT_EQ(r->err.find("短い"), std::string::npos) << r->err;
    }
  }
  const std::string word(80, 'x');
  ws.write("word.mpp", "詳細は\n" + word + "\n");
  ASSERT_EQ(runInProcess(ws.dir, {"word.mpp"}).code, 0);
  EXPECT_EQ(ws.read("word.txt"), "詳細は\n\n" + word + "\n");
}

// A list item keeps its hanging indent: a line indented to the item's text
// goes on with it, and the item is filled again with its lines under its
// text, at every depth, through a reflow and a reply. The paragraph after
// it does not hang.
TEST(OtherMailers, ListItemsKeepTheirHangingIndent) {
  Workspace ws;
  const std::string text =
      "来月のリリース計画について、特に「テスト期間」の見直しを相談したいと考えています。"
      "ご都合のよい日時をお知らせください。";
  std::string next;
  for (int i = 0; i < 15; ++i) next += "次の段落です。";
  for (std::string marker : {"2. ", "・", "- "}) {
    for (std::string prefix : {"", "> ", "> > "}) {
      SCOPED_TRACE("'" + marker + "' at depth " + std::to_string(prefix.size() / 2));
      std::size_t hang = marker == "・" ? 2 : marker.size();
      std::size_t cut = 3 * 30;  // bytes of the item's first line: thirty characters
      std::string mail = prefix + marker + text.substr(0, cut) + "\n" + prefix + std::string(hang, ' ') +
                         text.substr(cut) + "\n" + prefix + next + "\n";
      testing::RunResult reflowed = runFilter(ws.dir, {"--reflow"}, mail);
      testing::RunResult replied = runFilter(ws.dir, {"--post"}, runFilter(ws.dir, {"--pre"}, mail).out);
      for (const testing::RunResult* r : {&reflowed, &replied}) {
        std::vector<std::string> lines;
        std::istringstream in(r->out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 3u) << r->out;
        std::string itemPrefix = lines[0].substr(0, lines[0].find(marker));
        std::string joined = lines[0].substr(itemPrefix.size() + marker.size());
        std::size_t i = 1;
        for (; i < lines.size() && joined.size() < text.size(); ++i) {
          ASSERT_EQ(lines[i].substr(0, itemPrefix.size() + hang), itemPrefix + std::string(hang, ' '))
              << r->out;
          ASSERT_NE(lines[i][itemPrefix.size() + hang], ' ') << r->out;
          joined += lines[i].substr(itemPrefix.size() + hang);
        }
        EXPECT_EQ(joined, text) << r->out;
        std::string after;
        ASSERT_GT(lines.size(), i + 1) << r->out;  // the paragraph wraps
        for (; i < lines.size(); ++i) {
          ASSERT_EQ(lines[i].substr(0, itemPrefix.size()), itemPrefix) << r->out;
          ASSERT_NE(lines[i][itemPrefix.size()], ' ') << r->out;
          after += lines[i].substr(itemPrefix.size());
        }
        EXPECT_EQ(after, next) << r->out;
      }
    }
  }
}

// A filled line never begins with a quote mark, which the next reading
// would take for one: the ">" of an address in angle brackets stays on its
// line, at every width.
TEST(OtherMailers, NoLineBeginsWithAQuoteMark) {
  Workspace ws;
  const std::string line =
      "References: <20231231110000.123456@mail.example.jp> <20240101120000.ABCDEF@mail.example.jp> > x\n";
  for (int width = 20; width <= 80; ++width) {
    std::string out = runFilter(ws.dir, {"--reflow", "--width=" + std::to_string(width)}, line).out;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) EXPECT_NE(l[0], '>') << width << "\n" << out;
  }
}

// The quote marks written follow the quoted lines that hold text: an
// empty quoted line written "> " or ">" changes nothing; a reflow keeps
// each depth's own marks, a reply takes the marks most lines had.
TEST(OtherMailers, QuoteStyleFollowsTheLinesThatHoldText) {
  Workspace ws;
  struct Row {
    const char* what;
    std::string mail, reflowed, sent;
  };
  const Row cases[] = {
      {"empty line with its blank", "> 一行目です。\n> \n> > 二段目です。\n",
       "> 一行目です。\n>\n> > 二段目です。\n", "> > 一行目です。\n> >\n> > > 二段目です。\n"},
      {"empty line without", "> 一行目です。\n>\n> > 二段目です。\n", "> 一行目です。\n>\n> > 二段目です。\n",
       "> > 一行目です。\n> >\n> > > 二段目です。\n"},
      {"each depth its own", "> 一行目です。\n>>二段目です。\n> 三行目。\n",
       "> 一行目です。\n>>二段目です。\n> 三行目。\n",
       "> > 一行目です。\n> > > 二段目です。\n> > 三行目。\n"},
      {"without blanks", ">>二段目です。\n>>>三段目です。\n", ">>二段目です。\n>>>三段目です。\n",
       ">>>二段目です。\n>>>>三段目です。\n"},
      {"depth 3 spaced", "> > > 三段目です。\n\n本文\n", "> > > 三段目です。\n\n本文\n",
       "> > > > 三段目です。\n>\n> 本文\n"},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runFilter(ws.dir, {"--reflow"}, c.mail).out, c.reflowed);
    EXPECT_EQ(runFilter(ws.dir, {"--post"}, runFilter(ws.dir, {"--pre"}, c.mail).out).out, c.sent);
  }
}

// As a reader sees a quote: a comb left by a mailer that wrapped the quote
// again is one paragraph, and a notice's field ("日時：") its own line, at
// every depth, through a reflow and through a reply.
TEST(OtherMailers, CombsJoinAndFieldsStand) {
  Workspace ws;
  for (std::string prefix : {"> ", "> > ", "> > > "}) {
    SCOPED_TRACE(prefix);
    std::string comb = prefix + "この件は来週の会議で詳しく説明しますので、その際に資料が見られると思い\n" +
                       prefix + "ま\n" + prefix +
                       "す。なお資料の社外への持ち出しは禁止されていますのでご注意くださ\n" + prefix +
                       "い。\n";
    std::string field = prefix + "会議室と時間が決まりましたのでお知らせします。\n" + prefix +
                        "日時：12月24日（木）14:00〜15:00\n";
    for (bool isComb : {true, false}) {
      const std::string& mail = isComb ? comb : field;
      std::string reflowed = runFilter(ws.dir, {"--reflow"}, mail).out;
      std::string replied = runFilter(ws.dir, {"--pre"}, mail).out;
      if (isComb) {
        EXPECT_EQ(std::count(reflowed.begin(), reflowed.end(), '\n'), 3) << reflowed;
        EXPECT_NE(replied.find("思います。なお"), std::string::npos) << replied;
      } else {
        EXPECT_EQ(reflowed, field);
        EXPECT_NE(replied.find("します。\n日時："), std::string::npos) << replied;
      }
    }
  }
}

// Quote marks wider than the line: the text goes out unbroken after them and
// is reported once, in every mode, rather than a character a line behind
// all of them (a 60 KB mail once gave 300 MB).
TEST(OtherMailers, AQuoteWiderThanTheLineStaysOneLine) {
  Workspace ws;
  std::string kana;
  for (int i = 0; i < 10000; ++i) kana += "あ";
  const std::string mail = std::string(30000, '>') + kana + "\n";
  const std::string sent = std::string(30001, '>') + kana + "\n";
  const std::string tooLong = "行長が許容範囲を超えました";
  testing::RunResult pre = runFilter(ws.dir, {"--pre"}, mail);
  testing::RunResult post = runFilter(ws.dir, {"--post"}, pre.out);
  testing::RunResult reflow = runFilter(ws.dir, {"--reflow"}, mail);
  ws.write("deep.txt", mail);
  ASSERT_EQ(runInProcess(ws.dir, {"deep.txt"}).code, 0);
  ws.write("deep.mpp", ws.read("deep.out"));
  ASSERT_EQ(runInProcess(ws.dir, {"deep.mpp"}).code, 0);
  struct Output {
    std::string name, out, expected, reports, expectedReports;
  };
  const Output outputs[] = {
      {"--pre | --post", post.out, sent, post.err, "<stdin>:2: warning: " + tooLong + " (output line 1)\n"},
      {"--reflow", reflow.out, mail, reflow.err, "<stdin>:1: warning: " + tooLong + " (output line 1)\n"},
      {"the file modes", ws.read("deep.txt"), sent, ws.read("deep.err"),
       "DEEP.MPP     2 : " + tooLong + " output = 1\n"},
  };
  for (const Output& o : outputs) {
    ASSERT_LE(o.out.size(), 20 * mail.size()) << o.name;
    EXPECT_EQ(o.out, o.expected) << o.name;
    EXPECT_EQ(o.reports, o.expectedReports) << o.name;
  }
}

TEST(OtherMailers, SettingsFromEveryPlace) {
  Workspace ws;
  const std::string mail =
      "> > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n"
      "> > は前日までにお送りします。\n";
  // The marks had their blanks: so will the reply's.
  const std::string joined = "@setv(refs,'> ')\n@~3\n" + kJoined + "\n";
  ws.write("on.dat", sj("引用空白=on\r\n行連結=on\r\n"));
  ws.write("on.ini", "QuoteBlanks=yes\nJoinLines=1\n");
  ws.write("off.ini", "QuoteBlanks=off\nJoinLines=off\n");
  ws.write("mail.txt", mail);
  for (const char* option : {"-fon.dat", "-ini:on.ini"}) {
    ASSERT_EQ(runInProcess(ws.dir, {option, "mail.txt"}).code, 0);
    EXPECT_EQ(ws.read("mail.out"), joined) << option;
  }
  // A filter's settings are on until the configuration or an option says otherwise.
  EXPECT_EQ(
      runFilter(ws.dir, {"-ini:off.ini", "--pre"}, mail).out,
      "@~2\n > 来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料\n > は前日までにお送りします。\n");
  EXPECT_EQ(runFilter(ws.dir, {"-ini:off.ini", "--pre", "--join", "--quote-blanks=on"}, mail).out, joined);
  for (const char* bad : {"--join=maybe", "--kinsoku=strict", "--urls=2"}) {
    EXPECT_EQ(runFilter(ws.dir, {bad, "--pre"}, mail).code, 1) << bad;
  }
}

// Where lines may break: the tokens in the file modes, UAX #14's
// opportunities in the filters, and whatever the configuration or an
// option says.
TEST(OtherMailers, LineBreakFromEveryPlace) {
  Workspace ws;
  const std::string reply = "@setv(rp,10)\r\n" + sj("あいうえ！！かきくけ人々") + "\r\n";
  const std::string tokens = crlf({sj("あいうえ！"), sj("！かきくけ"), sj("人々")});
  const std::string unicode = crlf({sj("あいう"), sj("え！！かき"), sj("くけ人々")});
  ws.write("r.mpp", reply);
  ws.write("u.dat", sj("改行規則=unicode\r\n"));
  ws.write("u.ini", "LineBreak=Unicode\n");
  ws.write("t.ini", "LineBreak=tokens\n");
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"r.mpp"}, tokens},
      {{"-fu.dat", "r.mpp"}, unicode},
      {{"-ini:u.ini", "r.mpp"}, unicode},
      {{"--line-break=unicode", "r.mpp"}, unicode},
      {{"-ini:u.ini", "--line-break=tokens", "r.mpp"}, tokens},
  };
  for (const auto& [args, mail] : runs) {
    ASSERT_EQ(runInProcess(ws.dir, args).code, 0) << args[0];
    EXPECT_EQ(ws.read("r.txt"), mail) << args[0];
  }
  // The built-in lists, which let ！ begin a line.
  EXPECT_EQ(runFilter(ws.dir, {"--post", "--kinsoku=legacy", "--eol=crlf"}, reply).out, unicode);
  EXPECT_EQ(runFilter(ws.dir, {"-ini:t.ini", "--post", "--kinsoku=legacy", "--eol=crlf"}, reply).out, tokens);
  testing::RunResult bad = runFilter(ws.dir, {"--line-break=strict", "--post"}, reply);
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("--line-break には tokens か unicode を指定します"), std::string::npos) << bad.err;
}

TEST(OtherMailers, KinsokuPresets) {
  Workspace ws;
  // ！ and 々 may begin a line under the built-in lists, not under jlreq.
  std::string line = "@setv(rp,10)\nあいうえ！！かきくけ人々\n";
  struct Row {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--post", "--kinsoku=legacy", "--line-break=tokens"}, "あいうえ！\n！かきくけ\n人々\n"},
      // UAX #14 never begins a line with ！, whatever the lists.
      {{"--post", "--kinsoku=legacy"}, "あいう\nえ！！かき\nくけ人々\n"},
      {{"--post"}, "あいうえ！！\nかきくけ人々\n"},
      {{"--post", "--kinsoku=jlreq"}, "あいうえ！！\nかきくけ人々\n"},
  };
  for (const Row& c : cases) EXPECT_EQ(runFilter(ws.dir, c.args, line).out, c.out);
  // The same in Shift-JIS, where the characters it cannot hold are left
  // out of the lists; a list of the configuration's own takes the preset's place.
  ws.write("r.mpp", sj("@setv(rp,10)\r\nあいうえ！！かきくけ人々\r\n"));
  ASSERT_EQ(runInProcess(ws.dir, {"--kinsoku=jlreq", "r.mpp"}).code, 0);
  EXPECT_EQ(ws.read("r.txt"), crlf({sj("あいうえ！！"), sj("かきくけ人々")}));
  ws.write("own.ini", "Kinsoku=jlreq\nLineHeaderBoundary=x\n");
  ASSERT_EQ(runInProcess(ws.dir, {"-ini:own.ini", "r.mpp"}).code, 0);
  EXPECT_EQ(ws.read("r.txt"), crlf({sj("あいうえ！"), sj("！かきくけ"), sj("人々")}));
}

}  // namespace
}  // namespace quillo
