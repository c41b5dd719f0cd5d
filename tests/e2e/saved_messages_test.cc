// Saved messages (tests/fixtures/messages) through --pre and then --post,
// as a user replies to a mail a mailer saved: the reply text and the sent
// mail in full, each in the message's own encoding, and what the run said.
#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/faults.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::runInProcess;
using testing::Workspace;

std::string fixtureBytes(const std::string& name) {
  std::ifstream in(std::string(QUILLO_SOURCE_DIR) + "/tests/fixtures/messages/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string decode(const std::string& bytes, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  EXPECT_TRUE(ok) << "not " << from;
  out.resize(out.size() - outLeft);
  return out;
}

std::string withCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Fixture {
  std::string name;
  const char* charset;  // of the reply text and the mail
  std::string reply;    // UTF-8, LF
  std::string sent;
  std::string err;  // of --pre
};

TEST(SavedMessages, EachMailerThroughBothFilters) {
  const std::string business =
      "2026年12月20日(日) 11:26、佐藤 花子 さんは書きました:\n@~1\n山田様\n\n@~1\n"
      "いつもお世話になっております。サンプル商事の佐藤です。来週の打ち合わせの件、会議室は三階の第二会議室を予約しました。"
      "(1)資料は前日までにお送りします。\n@incn(secret) \n\n@~1\nよろしくお願いいたします。\n";
  const std::string flowedReply =
      "@setv(refs,'> ')\n2026年12月19日(土) 8:03、高橋 美咲 さんは書きました:\n@~1\n高橋です。\n\n@~1\n"
      "金曜の件、承知しました。当日は十時に受付でお待ちしています。駐車場はビルの裏手にあります。\n\n@~1\n"
      "2026/12/18 17:40, 伊藤 さんは書きました:\n@~2\n"
      "金曜の打ち合わせですが、十時からでよろしいでしょうか。車で伺いますので、駐車場の場所を教えてください。\n\n@~3\n"
      "高橋さん、来週どこかでお時間をいただけますか。新しい見積もりをお持ちします。\n";
  const Fixture fixtures[] = {
      {"business-jis.eml", "ISO-2022-JP", business,
       "2026年12月20日(日) 11:26、佐藤 花子 さんは書きました:\n>山田様\n>\n"
       ">いつもお世話になっております。サンプル商事の佐藤です。来週の打ち合わせ\n"
       ">の件、会議室は三階の第二会議室を予約しました。(1)資料は前日までにお送\n>りします。\n"
       ">@incn(secret)\n>\n>よろしくお願いいたします。\n",
       ""},
      {"webmail-alternative.eml", "UTF-8",
       "2026年12月21日(月) 9:05、鈴木 一郎 さんは書きました:\n@~1\n田中さん\n\n@~1\n"
       "資料ありがとうございます。拝見しました。金曜までに修正版を送ります。\n",
       "2026年12月21日(月) 9:05、鈴木 一郎 さんは書きました:\n>田中さん\n>\n"
       ">資料ありがとうございます。拝見しました。金曜までに修正版を送ります。\n",
       ""},
      {"desktop-flowed.eml", "UTF-8", flowedReply,
       "2026年12月19日(土) 8:03、高橋 美咲 さんは書きました:\n> 高橋です。\n>\n"
       "> 金曜の件、承知しました。当日は十時に受付でお待ちしています。駐車場は\n> ビルの裏手にあります。\n>\n"
       "> 2026/12/18 17:40, 伊藤 さんは書きました:\n"
       "> > 金曜の打ち合わせですが、十時からでよろしいでしょうか。車で伺います\n"
       "> > ので、駐車場の場所を教えてください。\n> >\n"
       "> > > 高橋さん、来週どこかでお時間をいただけますか。新しい見積もりをお\n> > > 持ちします。\n",
       ""},
      {"notice-sjis-qp.eml", "CP932",
       "2026年12月22日(火) 15:00、総務部 渡辺 さんは書きました:\n@~1\n各位\n\n@~1\n"
       "年末の大掃除は十二月二十八日（月）です。各自の机の周りを片付けてください。\n",
       "2026年12月22日(火) 15:00、総務部 渡辺 さんは書きました:\n>各位\n>\n"
       ">年末の大掃除は十二月二十八日（月）です。各自の机の周りを片付けてくださ\n>い。\n",
       ""},
      {"html-only.eml", "UTF-8",
       "@setv(refs,'> ')\n2026年12月23日(水) 10:00、shop@example.net さんは書きました:\n@~1\n中村様\n\n@~1\n"
       "ご注文の品を本日発送しました。\n到着まで二、三日お待ちください。\n@~2\n\n@~2\n"
       "ご注文内容：ノート 3冊 & ペン\n@~1\n\n@~1\n@incn(secret) \n",
       "2026年12月23日(水) 10:00、shop@example.net さんは書きました:\n> 中村様\n>\n"
       "> ご注文の品を本日発送しました。\n> 到着まで二、三日お待ちください。\n> >\n"
       "> > ご注文内容：ノート 3冊 & ペン\n>\n> @incn(secret)\n",
       "html-only.eml:0: warning: 本文は HTML だけなので、タグを除いた文を引用しました\n"},
      {"three.mbox", "UTF-8",
       "2026年12月26日(土) 10:02、third@example.jp さんは書きました:\n@~1\n三通目です。\n\n",
       "2026年12月26日(土) 10:02、third@example.jp さんは書きました:\n>三通目です。\n>\n", ""},
  };
  Workspace ws;
  ws.write("secret", "SECRET\n");
  for (const Fixture& f : fixtures) {
    ws.write(f.name, fixtureBytes(f.name));
    testing::RunResult pre = runInProcess(ws.dir, {"--pre", "--strict", f.name});
    bool crlf = f.name.ends_with(".eml");
    EXPECT_EQ(pre.code, f.err.empty() ? 0 : 204) << f.name;
    EXPECT_EQ(decode(pre.out, f.charset), crlf ? withCrLf(f.reply) : f.reply) << f.name;
    EXPECT_EQ(pre.err, f.err) << f.name;
    testing::RunResult post = testing::runFilter(ws.dir, {"--post", "--strict"}, pre.out);
    EXPECT_EQ(post.code, 0) << f.name << post.err;
    EXPECT_EQ(decode(post.out, f.charset), crlf ? withCrLf(f.sent) : f.sent) << f.name;
  }
}

// What cannot be decoded is kept as it is and said: the bytes of a
// charset iconv does not know (read as any text is), the partial last
// group of a cut base64 body.
TEST(SavedMessages, WhatCannotBeDecodedIsKeptAndSaid) {
  struct Case {
    std::string name;
    std::string reply;  // raw bytes
    std::string sent;
    std::string err;
  };
  const std::string kobayashi = testing::sj("2026年12月24日(木) 12:00、Kobayashi さんは書きました:") + "\r\n";
  const std::string kato = "2026年12月25日(金) 7:30、加藤 健 さんは書きました:\r\n";
  const Case cases[] = {
      {"unknown-charset.eml", kobayashi + "@~1\r\nDear Kobayashi,\r\n\r\n@~1\r\nThe caf\xE9 is open.\r\n",
       kobayashi + ">Dear Kobayashi,\r\n>\r\n>The caf\xE9 is open.\r\n",
       "unknown-charset.eml:0: warning: 変換できない文字コードなので、バイトのまま読みました: x-quillo-unknown\n"},
      {"truncated-base64.eml", kato + "@~1\r\n加藤です。\r\n明日の会議は中止になりまし\xE3\r\n",
       kato + ">加藤です。\r\n>明日の会議は中止になりまし\xE3\r\n",
       "truncated-base64.eml:0: warning: 本文の base64 が途中で切れています\n"
       "truncated-base64.eml:2: warning: 文字コードとして正しくないバイトがあります\n"},
  };
  Workspace ws;
  for (const Case& c : cases) {
    ws.write(c.name, fixtureBytes(c.name));
    testing::RunResult pre = runInProcess(ws.dir, {"--pre", "--strict", c.name});
    EXPECT_EQ(pre.code, 204) << c.name;
    EXPECT_EQ(pre.out, c.reply) << c.name;
    EXPECT_EQ(pre.err, c.err) << c.name;
    EXPECT_EQ(testing::runFilter(ws.dir, {"--post"}, pre.out).out, c.sent) << c.name;
  }
}

// The reply is written in the body's charset where the run can write it,
// the text of an HTML part too; another charset becomes UTF-8; --encoding
// reads a body whose label is wrong.
TEST(SavedMessages, TheEncodingOfTheReply) {
  auto mail = [](const std::string& type, const std::string& encoding, const std::string& body) {
    return "From: a@example.jp\r\nMIME-Version: 1.0\r\nContent-Type: " + type +
           "\r\nContent-Transfer-Encoding: " + encoding + "\r\n\r\n" + body;
  };
  struct Case {
    std::string what;
    std::string mail;
    std::vector<std::string> args;
    std::string reply;
  };
  const Case cases[] = {
      {"HTML in Shift_JIS",
       mail("text/html; charset=Shift_JIS", "8bit", testing::sj("<p>お知らせ<br>です</p>")),
       {},
       testing::sj("a@example.jp さんは書きました:\r\n@~1\r\nお知らせ\r\nです\r\n")},
      {"Latin-1",
       mail("text/plain; charset=ISO-8859-1", "quoted-printable", "caf=E9\r\n"),
       {},
       "a@example.jp さんは書きました:\r\n@~1\r\ncafé\r\n"},
      {"a wrong label",
       mail("text/plain; charset=ISO-8859-1", "8bit", "日本語です\r\n"),
       {"--encoding=utf-8"},
       "a@example.jp さんは書きました:\r\n@~1\r\n日本語です\r\n"},
      {"HTML with a wrong label",
       mail("text/html; charset=ISO-8859-1", "8bit", "<p>日本語</p>"),
       {"--encoding=utf-8"},
       "a@example.jp さんは書きました:\r\n@~1\r\n日本語\r\n"},
  };
  Workspace ws;
  for (const Case& c : cases) {
    ws.write("m.eml", c.mail);
    std::vector<std::string> args{"--pre", "--attribution=%n さんは書きました:"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("m.eml");
    for (std::string& a : args) a = testing::sj(a);
    testing::RunResult r = runInProcess(ws.dir, args);
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(r.out, c.reply) << c.what;
  }
}

// A message built for a test: header fields, then the body.
std::string message(const std::string& fields, const std::string& body) {
  return "From: Sato Hanako <sato@example.jp>\r\nDate: Sun, 20 Dec 2026 11:26:00 +0900\r\n" + fields +
         "\r\n" + body;
}

// Which message of an mbox, the attribution as the template asks, the
// signature kept when asked: each through --pre.
TEST(SavedMessages, SettingsChooseWhatIsQuoted) {
  const std::string plain = message("Subject: =?UTF-8?B?5Lya6K2w?=\r\n", "本文です。\r\n\r\n-- \r\n佐藤\r\n");
  const std::string undated = "From: Sato Hanako <sato@example.jp>\r\nSubject: x\r\n\r\n本文です。\r\n";
  const std::string topPosted =
      message("", "了解です。\r\n-- \r\n佐藤\r\n\r\n山田さんは書きました:\r\n> 前の件\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string mail;
    std::string reply;
  };
  const Case cases[] = {
      {{"--pre", "--message=1", "three.mbox"},
       fixtureBytes("three.mbox"),
       "2026年12月26日(土) 10:00、first@example.jp さんは書きました:\n@~1\n一通目です。\n"},
      {{"--pre", "--message=2", "three.mbox"},
       fixtureBytes("three.mbox"),
       "2026年12月26日(土) 10:01、second@example.jp さんは書きました:\n@~1\n二通目です。\n"},
      {{"--pre", "--attribution=On %d, %n <%a> wrote about %s (100%%, %x):", "m.eml"},
       plain,
       "On 2026年12月20日(日) 11:26, Sato Hanako <sato@example.jp> wrote about 会議 (100%, %x):\r\n@~1\r\n本文です。\r\n"},
      {{"--pre", "--attribution=", "m.eml"}, plain, "@~1\r\n本文です。\r\n"},
      {{"--pre", "m.eml"}, undated, "Sato Hanako さんは書きました:\r\n@~1\r\n本文です。\r\n"},
      {{"--pre", "--attribution=@%s", "m.eml"}, plain, "@会議 \r\n@~1\r\n本文です。\r\n"},
      {{"--pre", "--attribution=", "--quote-signature", "m.eml"},
       plain,
       "@~1\r\n本文です。\r\n\r\n@~1\r\n-- \r\n佐藤\r\n"},
      {{"--pre", "--attribution=", "m.eml"},
       topPosted,
       "@setv(refs,'> ')\r\n@~1\r\n了解です。\r\n山田さんは書きました:\r\n@~2\r\n前の件\r\n"},
  };
  Workspace ws;
  ws.write("three.mbox", fixtureBytes("three.mbox"));
  for (const Case& c : cases) {
    ws.write("m.eml", c.mail);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(testing::sj(a));
    testing::RunResult r = runInProcess(ws.dir, args);
    EXPECT_EQ(r.code, 0) << c.args[1] << r.err;
    EXPECT_EQ(r.out, c.reply) << c.args[1];
  }
  testing::RunResult none = runInProcess(ws.dir, {"--pre", "--message=4", "three.mbox"});
  EXPECT_EQ(none.code, 3);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "quillo: そのメッセージはありません。メッセージの数: 3\n");
}

// The configuration sets the template and the signature too, in either
// encoding, and the file mode reads a message only when --message asks.
TEST(SavedMessages, TheConfigurationAndTheFileMode) {
  Workspace ws;
  const std::string mail = message("", "本文です。\r\n-- \r\n佐藤\r\n");
  ws.write("mail.txt", mail);
  ws.write("plain.txt", mail);
  ws.write("fmt.dat", testing::sj("引用前書き=%n さん:\r\n署名引用=on\r\n"));
  ws.write("mine.ini", "Attribution=%a:\r\nQuoteSignature=off\r\n");
  EXPECT_EQ(runInProcess(ws.dir, {"plain.txt"}).code, 0);
  EXPECT_NE(ws.read("plain.out").find("From: Sato Hanako"), std::string::npos);  // as always

  EXPECT_EQ(runInProcess(ws.dir, {"-ffmt.dat", "--message", "mail.txt"}).code, 0);
  EXPECT_EQ(ws.read("mail.out"), "Sato Hanako さん:\r\n@~1\r\n本文です。\r\n-- \r\n佐藤\r\n");
  EXPECT_EQ(runInProcess(ws.dir, {"-ini:mine", "--message", "mail.txt"}).code, 0);
  EXPECT_EQ(ws.read("mail.out"), "sato@example.jp:\r\n@~1\r\n本文です。\r\n");
  // Off, --pre reads the header block as mail text, as it always did.
  testing::RunResult off = runInProcess(ws.dir, {"--pre", "--message=off", "mail.txt"});
  EXPECT_NE(off.out.find("From: Sato Hanako"), std::string::npos);
}

// A text that is not a message goes through --pre exactly as before, as
// it does with --message=off.
TEST(SavedMessages, TextsThatAreNotMessages) {
  const std::string texts[] = {
      "From: a header alone, no empty line after it\r\n",
      "X-Note: a field, but none of a message's\r\n\r\nbody\r\n",
      "Subject: the fields\r\nand then a line that is none\r\n\r\nbody\r\n",
      " From: a continuation first\r\n\r\nbody\r\n",
      "From : a blank in the name\r\n\r\nbody\r\n",
      "> Date: quoted\r\n\r\nbody\r\n",
      "\xEF\xBB\xBF"
      "From: after a byte-order mark\r\n\r\nbody\r\n",
      "",
  };
  Workspace ws;
  for (const std::string& text : texts) {
    testing::RunResult asText = testing::runFilter(ws.dir, {"--pre", "--message=off"}, text);
    testing::RunResult r = testing::runFilter(ws.dir, {"--pre"}, text);
    EXPECT_EQ(r.code, 0) << text;
    EXPECT_EQ(r.out, asText.out) << text;
    EXPECT_EQ(r.err, asText.err) << text;
  }
}

// A read that fails while the message is parsed or its body read ends the
// run as any read failure does: with its errno, and no reply text.
TEST(SavedMessages, AReadFailureEndsTheRun) {
  Workspace ws;
  ws.write("mail.txt", fixtureBytes("webmail-alternative.eml"));
  for (long nth = 1;; ++nth) {
    platform::armFault(platform::FaultOp::Read, nth, EIO);
    testing::RunResult r = runInProcess(ws.dir, {"--message", "mail.txt"});
    bool fired = platform::faultPlan().fired;
    platform::disarmFaults();
    if (!fired) {
      EXPECT_EQ(r.code, 0);
      EXPECT_GT(nth, 3);  // the message was read in more than the first block
      break;
    }
    EXPECT_EQ(r.code, EIO) << nth;
    EXPECT_NE(r.err.find(testing::sj("を読み込めません")), std::string::npos) << nth;
    EXPECT_FALSE(ws.exists("mail.out")) << nth;
  }
}

// The peak memory of the built program's run, in KiB.
[[maybe_unused]] long peakKib(const std::string& cwd, const std::vector<std::string>& argv) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) _exit(127);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argv.back();
  return usage.ru_maxrss;
}

// A message is hostile input: nothing a part names is opened, nesting is
// looked into only so deep, an attachment is never held or decoded, and
// header lines of any length are read.
TEST(SavedMessages, HostileMessages) {
  Workspace ws;
  ws.write("secret.txt", "SECRET\n");
  const std::string text = "Content-Type: text/plain; charset=UTF-8\r\n\r\n本文です。\r\n";
  const std::string external = "Content-Type: message/external-body; access-type=local-file; name=\"" +
                               ws.path("secret.txt") + "\"\r\n\r\nContent-Type: text/plain\r\n\r\n";
  const std::string named = "Content-Type: text/plain; name=\"" + ws.path("secret.txt") +
                            "\"\r\nContent-Disposition: attachment; filename=\"" + ws.path("secret.txt") +
                            "\"\r\n\r\nthe attachment\r\n";
  auto mixed = [](const std::vector<std::string>& parts) {
    std::string body;
    for (const std::string& p : parts) body += "--b\r\n" + p;
    return message("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n",
                   body + "--b--\r\n");
  };
  // Each multipart's only part is the next; the text at the bottom.
  auto nested = [&](int depth) {
    std::string mail = "From: Sato Hanako <sato@example.jp>\r\nDate: Sun, 20 Dec 2026 11:26:00 +0900\r\n";
    for (int i = 0; i < depth; ++i) {
      std::string boundary = "n" + std::to_string(i);
      mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n";
    }
    return mail + text;
  };
  struct Case {
    std::string what;
    std::string mail;
    std::string body;  // the reply text after its attribution line
    std::string err;
  };
  const Case cases[] = {
      {"a part naming a local file", mixed({external, named, text}), "@~1\r\n本文です。\r\n", ""},
      {"only such parts", mixed({external, named}), "",
       "m.eml:0: warning: 本文になるテキストの部分がありません\n"},
      {"nested 2000 deep", nested(2000), "",
       "m.eml:0: warning: 入れ子が 32 段より深い部分は見ていません\n"
       "m.eml:0: warning: 本文になるテキストの部分がありません\n"},
      {"nested 20 deep", nested(20), "@~1\r\n本文です。\r\n", ""},
      {"header lines of 1 MB",
       message("Subject: " + std::string(1 << 20, 'x') + "\r\nX-Long: " + std::string(1 << 20, 'y') + "\r\n",
               "本文です。\r\n"),
       "@~1\r\n本文です。\r\n", ""},
  };
  const std::string attribution = "2026年12月20日(日) 11:26、Sato Hanako さんは書きました:\r\n";
  for (const Case& c : cases) {
    ws.write("m.eml", c.mail);
    testing::RunResult r = runInProcess(ws.dir, {"--pre", "m.eml"});
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(r.out, attribution + c.body) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }

  // 100 MB of base64 beside a small text part: from a file it is never
  // held, from a pipe it is held up to the bound.
  {
    std::ofstream big(ws.path("big.eml"), std::ios::binary);
    big << mixed({text}).substr(0, mixed({text}).size() - 7);
    big << "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\n";
    std::string line = std::string(76, 'A') + "\r\n";
    std::string block;
    for (int i = 0; i < 1024; ++i) block += line;
    for (std::size_t written = 0; written < (std::size_t{100} << 20); written += block.size()) big << block;
    big << "--b--\r\n";
  }
  testing::RunResult r = testing::runBinary(ws.dir, {"--pre", "big.eml"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, attribution + "@~1\r\n本文です。\r\n");
  std::string pipe = "cat big.eml 2>/dev/null | exec \"$0\" --pre";
#if !defined(__SANITIZE_ADDRESS__)  // its shadow memory and quarantine would be measured
  EXPECT_LT(peakKib(ws.dir, {QUILLO_BINARY, "--pre", "big.eml"}), 24 * 1024);
  EXPECT_LT(peakKib(ws.dir, {"/bin/sh", "-c", pipe, QUILLO_BINARY}), 100 * 1024);
#endif
  testing::RunResult piped = testing::runBinary(ws.dir, {"-c", pipe + " --strict", QUILLO_BINARY}, "/bin/sh");
  EXPECT_EQ(piped.code, 204);
  EXPECT_EQ(piped.out, attribution + "@~1\r\n本文です。\r\n");
  EXPECT_EQ(piped.err, "<stdin>:0: warning: パイプからのメッセージは最初の 32 MiB だけを読みました\n");
}

}  // namespace
}  // namespace quillo
