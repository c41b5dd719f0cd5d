// Mail in UTF-8, ISO-2022-JP and EUC-JP is formatted as the same mail in
// Shift-JIS is: the Shift-JIS run's outputs, converted, are the outputs of
// the converted input, every file and every report included.
#include <iconv.h>

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "support/workspace.h"
#include "text/utf8_text.h"

namespace quillo {
namespace {

using testing::crlf;
using testing::runInProcess;
using testing::sj;
using testing::Workspace;

// `bytes` from one encoding to another (iconv names); the test fails if
// they do not convert.
std::string convert(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out;
  char buf[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* put = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t rc = iconv(cd, &in, &inLeft, &put, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ADD_FAILURE() << "does not convert from " << from << " at byte " << bytes.size() - inLeft;
      break;
    }
  }
  char* put = buf;
  std::size_t outLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &put, &outLeft);
  out.append(buf, sizeof buf - outLeft);
  iconv_close(cd);
  return out;
}

// Whether `bytes` convert whole.
bool convertible(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  char buf[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  bool ok = true;
  while (ok && inLeft > 0) {
    char* put = buf;
    std::size_t outLeft = sizeof buf;
    ok = iconv(cd, &in, &inLeft, &put, &outLeft) != static_cast<std::size_t>(-1) || errno == E2BIG;
  }
  iconv_close(cd);
  return ok;
}

std::string readSource(const std::string& path) {
  std::ifstream f(std::string(QUILLO_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Outcome {
  int code;
  std::map<std::string, std::string> files;  // every file of the directory but the inputs
  std::string console;
};

// One run on `input` (named `name`) with `extra` files beside it.
Outcome run(const std::string& name, const std::string& input,
            const std::map<std::string, std::string>& extra, const std::vector<std::string>& options) {
  Workspace ws;
  ws.write(name, input);
  for (const auto& [n, bytes] : extra) ws.write(n, bytes);
  std::vector<std::string> args = options;
  args.push_back(name);
  testing::RunResult r = runInProcess(ws.dir, args);
  Outcome o{r.code, {}, r.err};
  for (const std::string& f : ws.list()) {
    if (f != name && !extra.count(f)) o.files[f] = ws.read(f);
  }
  return o;
}

// The Shift-JIS run, converted, against the run on the converted files.
// The files beside it are converted too, unless `keepExtra` (EUC-JP is never
// guessed: a file beside the input is read as Shift-JIS then).
// `shared` are options of both runs.
void expectSameRun(const std::string& name, const std::string& sjisInput,
                   const std::map<std::string, std::string>& sjisExtra, const char* encoding,
                   std::vector<std::string> options, const std::string& what, bool keepExtra = false,
                   const std::vector<std::string>& shared = {}) {
  Outcome want = run(name, sjisInput, sjisExtra, shared);
  options.insert(options.end(), shared.begin(), shared.end());
  std::map<std::string, std::string> extra;
  for (const auto& [n, bytes] : sjisExtra) extra[n] = keepExtra ? bytes : convert(bytes, "CP932", encoding);
  Outcome got = run(name, convert(sjisInput, "CP932", encoding), extra, options);
  EXPECT_EQ(got.code, want.code) << what;
  ASSERT_EQ(got.files.size(), want.files.size()) << what;
  for (const auto& [n, bytes] : want.files) {
    // The error log is UTF-8 in every run that is not Shift-JIS.
    bool log = n.ends_with(".err");
    EXPECT_EQ(got.files[n], convert(bytes, "CP932", log ? "UTF-8" : encoding)) << what << ": " << n;
  }
  EXPECT_EQ(got.console, convert(want.console, "CP932", "UTF-8")) << what;
}

const std::map<std::string, std::string> kSignature = {
    {"signature.txt", readSource("examples/signature.txt")}};

TEST(Encodings, TheExamplesFormatAlike) {
  for (const char* encoding : {"UTF-8", "ISO-2022-JP", "EUC-JP-MS"}) {
    std::vector<std::string> options{"--eol=crlf"};
    bool euc = std::string(encoding) == "EUC-JP-MS";
    if (euc) options.push_back("--encoding=euc-jp");
    expectSameRun("reply.mpp", readSource("examples/reply.mpp"), kSignature, encoding, options, encoding,
                  euc);
    expectSameRun("mail.txt", readSource("examples/mail.txt"), {}, encoding, options, encoding);
  }
}

// The same format file written in each encoding configures the same run:
// a file that sets only the column and the tab width keeps the default
// kinsoku lists, for a Shift-JIS and a UTF-8 reply alike.
TEST(Encodings, AFormatFileInEachEncodingFormatsAlike) {
  const std::string format = "* 列とタブだけ\n改行開始桁=30\nタブ展開=4\n";
  const std::string reply =
      convert(readSource("examples/reply.mpp"), "CP932", "UTF-8") + "@setv(rp,10)\nあいうえ「かきくけこ\n";
  for (const char* replyEncoding : {"CP932", "UTF-8"}) {
    SCOPED_TRACE(replyEncoding);
    std::vector<std::string> mails;
    for (const char* formatEncoding : {"CP932", "UTF-8", "ISO-2022-JP"}) {
      Workspace ws;
      ws.write("F.DAT", convert(format, "UTF-8", formatEncoding));
      ws.write("reply.mpp", convert(reply, "UTF-8", replyEncoding));
      ws.write("signature.txt", readSource("examples/signature.txt"));
      EXPECT_EQ(runInProcess(ws.dir, {"-fF.DAT", "reply.mpp"}).code, 0) << formatEncoding;
      mails.push_back(ws.read("reply.txt"));
    }
    EXPECT_EQ(mails[1], mails[0]);
    EXPECT_EQ(mails[2], mails[0]);
    EXPECT_NE(mails[0].find(convert("あいうえ\r\n「かきくけ\r\n", "UTF-8", replyEncoding)),
              std::string::npos);
  }
}

// Generated reply texts: every directive, kinsoku characters at every
// place, widths of one and two columns, reports of every kind; with the
// options `shared` in the Shift-JIS run and the others alike.
void expectGeneratedRepliesAlike(const std::vector<std::string>& shared) {
  const std::vector<std::string> words = {
      "abc",    "quillo", "3.14",  "e.g.",  sj("日本語"), sj("メール"), sj("ー"), sj("。"),
      sj("、"), sj("」"), ")",     ".",     ",",          sj("っ"),     sj("「"), "(",
      sj("（"), "<",      " ",     " ",     "\t",         sj("　"),     "@x",     sj("ｱｲｳ"),
      sj("ｶﾞ"), sj("｣"),  sj("α"), sj("①"), sj("○"),      sj("〜"),     sj("－"), std::string(30, 'L'),
      "\\",     sj("￥")};
  const std::vector<std::string> directives = {"@~0",
                                               "@~1",
                                               "@~2",
                                               "@i+",
                                               "@i-",
                                               "@n",
                                               "@nc",
                                               "@sep",
                                               "@sep(=," + sj("議題") + ",c,30)",
                                               "@setv(rp,24)",
                                               "@setv(rs,'" + sj("ー。") + "')",
                                               "@setv(rp,org)",
                                               "@incn(signature.txt)",
                                               "@setv(refs,'" + sj("＞") + "')"};
  std::vector<std::string> isoWords;  // what ISO-2022-JP holds (no half-width katakana, no ①)
  for (const std::string& w : words) {
    if (convertible(w, "CP932", "ISO-2022-JP")) isoWords.push_back(w);
  }
  std::mt19937 rng(20261220);
  int isoRounds = 0;  // the rounds whose text ISO-2022-JP holds
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
      if (rng() % 3 == 0) {
        lines.push_back(directives[rng() % directives.size()]);
        continue;
      }
      std::string line;
      const std::vector<std::string>& vocabulary = round % 2 ? isoWords : words;
      for (int n = std::uniform_int_distribution<int>(0, 40)(rng); n > 0; --n) {
        line += vocabulary[rng() % vocabulary.size()];
      }
      lines.push_back(line);
    }
    if (round % 5 == 0) lines.insert(lines.begin() + 3, {"@nop", "  kept " + sj("そのまま"), "@nop"});
    std::string reply = crlf(lines);
    std::string what = "round " + std::to_string(round);
    expectSameRun("reply.mpp", reply, kSignature, "UTF-8", {"--eol=crlf"}, what, false, shared);
    expectSameRun("mail.txt", reply, {}, "UTF-8", {"--eol=crlf"}, what + " (as a mail)", false, shared);
    // ISO-2022-JP holds no half-width katakana nor ①: the texts it can hold.
    if (round % 2 && convertible(reply, "CP932", "ISO-2022-JP")) {
      ++isoRounds;
      expectSameRun("reply.mpp", reply, kSignature, "ISO-2022-JP", {"--eol=crlf"}, what + " (ISO-2022-JP)",
                    false, shared);
    }
  }
  EXPECT_GT(isoRounds, 10);
}

TEST(Encodings, GeneratedRepliesFormatAlike) { expectGeneratedRepliesAlike({}); }

// At UAX #14's opportunities a Shift-JIS line breaks as its UTF-8 and
// ISO-2022-JP twins do.
TEST(Encodings, GeneratedRepliesFormatAlikeAtUnicodesOpportunities) {
  expectGeneratedRepliesAlike({"--line-break=unicode"});
}

}  // namespace
}  // namespace quillo

namespace quillo {
namespace {

// What each file is read as, and what its run writes.
TEST(Encodings, DetectionAndLineEnds) {
  const std::string u8 = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本 in UTF-8
  struct Case {
    std::string what;
    std::string reply;                 // bytes of reply.mpp
    std::vector<std::string> options;  // long options
    std::string mail;                  // bytes of reply.txt
  };
  const Case cases[] = {
      {"Shift-JIS with half-width katakana", sj("ｱｲｳ日本") + "\n", {}, sj("ｱｲｳ日本") + "\r\n"},
      {"UTF-8: its own line end", u8 + "\n", {}, u8 + "\n"},
      {"UTF-8 with CR LF", u8 + "\r\n", {}, u8 + "\r\n"},
      {"UTF-8 with a byte-order mark, not copied", "\xEF\xBB\xBF" + u8 + "\n", {}, u8 + "\n"},
      {"UTF-8 without any line end", u8, {}, u8 + "\n"},
      {"UTF-8 with the line end set", u8 + "\n", {"--eol=crlf"}, u8 + "\r\n"},
      {"ISO-2022-JP", "\x1B$BF|K\\\x1B(B\n", {}, "\x1B$BF|K\\\x1B(B\n"},
      {"ASCII only is Shift-JIS", "plain\n", {}, "plain\r\n"},
      {"broken UTF-8 is Shift-JIS", "\xE6\x97\xA5\xE6\n", {}, "\xE6\x97\xA5\xE6\r\n"},
      {"UTF-8 but for one Shift-JIS line is UTF-8",
       u8 + "\n" + sj("日本") + "\n" + u8 + "\n",
       {},
       u8 + "\n" + sj("日本") + "\n" + u8 + "\n"},
      {"Shift-JIS with one line that reads as UTF-8 is Shift-JIS",
       sj("日本") + "\n" + u8 + "\n" + sj("日本") + "\n",
       {},
       sj("日本") + "\r\n" + u8 + "\r\n" + sj("日本") + "\r\n"},
      {"forced Shift-JIS", u8 + "\n", {"--encoding=shift_jis"}, u8 + "\r\n"},
      {"EUC-JP when asked", "\xC6\xFC\xCB\xDC\n", {"--encoding=euc-jp"}, "\xC6\xFC\xCB\xDC\n"},
  };
  for (const Case& c : cases) {
    Workspace ws;
    ws.write("reply.mpp", c.reply);
    std::vector<std::string> args = c.options;
    args.push_back("reply.mpp");
    testing::RunResult r = runInProcess(ws.dir, args);
    EXPECT_EQ(r.code, 0) << c.what << r.err;
    EXPECT_EQ(ws.read("reply.txt"), c.mail) << c.what;
  }
}

// Nothing is lost: a byte not valid in the run's encoding is kept and
// reported; a character the output cannot hold is written as the geta mark
// and reported, saying which it was. Reports of such runs are UTF-8.
TEST(Encodings, WhatCannotBeKeptIsReported) {
  Workspace ws;
  ws.write("broken.mpp", "ok\nbad \xE6\x97 byte\n");
  testing::RunResult r = runInProcess(ws.dir, {"--encoding=utf-8", "broken.mpp"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("broken.txt"), "ok\nbad \xE6\x97 byte\n");
  EXPECT_EQ(ws.read("broken.err"), "BROKEN.MPP     2 : 文字コードとして正しくないバイトがあります 0xE6\n");
  EXPECT_EQ(r.err, "BROKEN.MPP     2 : 文字コードとして正しくないバイトがあります 0xE6\n\r");

  // The same in a received mail, whose run has no log: on the console.
  ws.write("broken.txt", "ok\n> bad \xE6\x97 byte\n");
  r = runInProcess(ws.dir, {"--encoding=utf-8", "broken.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("broken.out"), "@~1\nok\n@~2\n bad \xE6\x97 byte\n");
  EXPECT_EQ(r.err, "BROKEN.TXT     2 : 文字コードとして正しくないバイトがあります\n\r");

  // An emoji included into an ISO-2022-JP mail.
  ws.write("emoji.txt", "smile \xF0\x9F\x98\x80\n");
  ws.write("jis.mpp", "\x1B$BF|K\\\x1B(B\n@incn(emoji.txt)\n");
  r = runInProcess(ws.dir, {"jis.mpp"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ws.read("jis.txt"), "\x1B$BF|K\\\x1B(B\nsmile \x1B$B\"\x2E\x1B(B\n");
  EXPECT_EQ(ws.read("jis.err"),
            "JIS.MPP     2 : 出力の文字コードにない文字を〓にしました U+1F600 output = 2\n");

  // A Shift-JIS signature included into a UTF-8 reply comes out in UTF-8.
  ws.write("sig.txt", sj("山田") + "\r\n");
  ws.write("u.mpp", "\xE6\x97\xA5\n@incn(sig.txt)\n");
  EXPECT_EQ(runInProcess(ws.dir, {"u.mpp"}).code, 0);
  EXPECT_EQ(ws.read("u.txt"), "\xE6\x97\xA5\n山田\n");
}

// A Shift-JIS line pasted into a UTF-8 reply: the reply stays UTF-8, the
// line is reported and its bytes kept, and no break at any column cuts a
// character of either encoding.
TEST(Encodings, AShiftJisLineInAUtf8Reply) {
  Workspace ws;
  const std::string pasted = sj("aあいうえおかきくけこ ソフト表示");
  for (int rp = 4; rp <= 14; ++rp) {
    SCOPED_TRACE(rp);
    ws.write("mixed.mpp",
             "@setv(rp," + std::to_string(rp) + ")\nあいうえおかきくけこ\n" + pasted + "\nたちつてと\n");
    testing::RunResult r = runInProcess(ws.dir, {"mixed.mpp"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(ws.read("mixed.err"), "MIXED.MPP     3 : 文字コードとして正しくないバイトがあります 0x82\n");
    std::string mail = ws.read("mixed.txt");
    std::string joined;
    std::istringstream lines(mail);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(convertible(line, "UTF-8", "UTF-16LE") || convertible(line, "CP932", "UTF-16LE")) << line;
      joined += line;
    }
    EXPECT_NE(joined.find(sj("aあいうえおかきくけこ")), std::string::npos);
  }
}

// The ESC $ B pair of a CP932 code in rows 1 to 94: how Windows mailers
// write CP932 in ISO-2022-JP.
std::string windowsPair(unsigned lead, unsigned trail) {
  unsigned row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + (trail >= 0x9F ? 2 : 1);
  unsigned cell = trail >= 0x9F ? trail - 0x9E : trail - (trail >= 0x80 ? 0x40 : 0x3F);
  return {static_cast<char>(row + 0x20), static_cast<char>(cell + 0x20)};
}

// Every CP932 character RFC 1468 lacks, in a mail as Windows mailers write
// it (ESC $ B) and as iconv's ISO-2022-JP-3 does: pre-processing keeps each
// in the reply text, in the filter and the file mode alike, and reports
// nothing; post-processing, writing RFC 1468, names each it cannot hold.
TEST(Encodings, Iso2022JpOfEveryMailerSurvivesTheReplyText) {
  std::string mail, mailOut, reports;
  std::size_t lines = 0;
  auto add = [&](const std::string& bytes, const std::string& c) {
    ++lines;
    mail += bytes + "\n";
    mailOut += ">x〓x\n";
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(text::decodeUtf8(c, 0).value));
    reports += "<stdin>:" + std::to_string(lines + 1) +
               ": warning: 出力の文字コードにない文字を〓にしました " + name + " (output line " +
               std::to_string(lines) + ")\n";
  };
  for (unsigned lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      if (!convertible(code, "CP932", "UTF-8")) continue;
      std::string c = convert(code, "CP932", "UTF-8");
      if (convertible(c, "UTF-8", "ISO-2022-JP")) continue;
      std::string windows = "x\x1B$B" + (lead <= 0xEF ? windowsPair(lead, trail) : "") + "\x1B(Bx";
      if (lead <= 0xEF && !convertible(windows, "ISO-2022-JP", "UTF-8")) add(windows, c);
      if (convertible(c, "UTF-8", "ISO-2022-JP-3")) add(convert("x" + c + "x", "UTF-8", "ISO-2022-JP-3"), c);
    }
  }
  ASSERT_GT(lines, 1000u);

  Workspace ws;
  testing::RunResult pre = testing::runFilter(ws.dir, {"--pre", "--strict"}, mail);
  EXPECT_EQ(pre.code, 0);
  EXPECT_EQ(pre.err, "");
  ws.write("mail.txt", mail);
  EXPECT_EQ(runInProcess(ws.dir, {"--strict", "mail.txt"}).code, 0);
  EXPECT_EQ(ws.read("mail.out"), pre.out);
  testing::RunResult post = testing::runFilter(ws.dir, {"--post"}, pre.out);
  EXPECT_EQ(convert(post.out, "ISO-2022-JP", "UTF-8"), mailOut);
  EXPECT_EQ(post.err, reports);
}

// What the reply text cannot keep, a stray byte, is the geta mark and
// reported in every mode, counting for --strict; a Windows character the
// reply text keeps in ESC $ B, as Windows wrote it.
TEST(Encodings, Iso2022JpWhatCannotBeKeptCountsForStrict) {
  const std::string mail = "\x1B$BF|\x1B(B \xE9 x\n\x1B$B|b\x1B(B\n";
  const std::string geta = "\x1B$BF|\x1B(B \x1B$B\"\x2E\x1B(B x\n";
  const std::string badBytes = ": warning: 文字コードとして正しくないバイトがあります";
  const std::string lost = ": warning: 出力の文字コードにない文字を〓にしました";
  struct Case {
    std::string mode;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"--pre", "@~1\n" + geta + "\x1B$B|b\x1B(B\n",
       "<stdin>:1" + badBytes + "\n<stdin>:1" + lost + " 0xE9\n"},
      {"--reflow", geta + "\x1B$B\"\x2E\x1B(B\n",
       "<stdin>:1" + badBytes + "\n<stdin>:1" + lost + " 0xE9 (output line 1)\n<stdin>:2" + lost +
           " U+9AD9 (output line 2)\n"},
      {"--post", geta + "\x1B$B\"\x2E\x1B(B\n",
       "<stdin>:1" + badBytes + " 0xE9\n<stdin>:1" + lost + " 0xE9 (output line 1)\n<stdin>:2" + lost +
           " U+9AD9 (output line 2)\n"},
  };
  Workspace ws;
  for (const Case& c : cases) {
    testing::RunResult r = testing::runFilter(ws.dir, {c.mode, "--strict", "--encoding=iso-2022-jp"}, mail);
    EXPECT_EQ(r.code, 204) << c.mode;
    EXPECT_EQ(r.out, c.out) << c.mode;
    EXPECT_EQ(r.err, c.err) << c.mode;
  }
  ws.write("mail.txt", mail);
  testing::RunResult r = runInProcess(ws.dir, {"--strict", "--encoding=iso-2022-jp", "mail.txt"});
  EXPECT_EQ(r.code, 204);
  EXPECT_EQ(ws.read("mail.out"), cases[0].out);
  EXPECT_EQ(r.err,
            "MAIL.TXT     1 : 文字コードとして正しくないバイトがあります\n\r"
            "MAIL.TXT     1 : 出力の文字コードにない文字を〓にしました 0xE9\n\r");
}

// A word of Latin letters is one token whatever their East Asian Width:
// at every column, in both modes and with both ambiguous widths, it stands
// whole on one line.
TEST(Encodings, LatinWordsStayWhole) {
  Workspace ws;
  const char* words[] = {"café", "cafés", "Größe", "naïve", "jalapeño", "façade", "değil", "résumé"};
  for (const char* word : words) {
    for (int rp = 4; rp <= 12; ++rp) {
      for (const char* ambiguous : {"--ambiguous=wide", "--ambiguous=narrow"}) {
        SCOPED_TRACE(std::string(word) + " at " + std::to_string(rp) + " " + ambiguous);
        std::string reply = "@setv(rp," + std::to_string(rp) + ")\nabc " + word + " xyz\n";
        ws.write("w.mpp", reply);
        ASSERT_EQ(runInProcess(ws.dir, {ambiguous, "w.mpp"}).code, 0);
        for (const std::string& mail :
             {ws.read("w.txt"), testing::runFilter(ws.dir, {"--post", ambiguous}, reply).out}) {
          bool whole = false;
          std::istringstream lines(mail);
          for (std::string line; std::getline(lines, line);)
            whole = whole || line.find(word) != std::string::npos;
          EXPECT_TRUE(whole) << mail;
        }
      }
    }
  }
}

TEST(Encodings, SettingsAndLongOptions) {
  Workspace ws;
  const std::string text = "\xE2\x97\x8B\xE2\x97\x8B\xE2\x97\x8B\xE2\x97\x8B\xE2\x97\x8B\n";  // ○ five times
  ws.write("r.mpp", "@setv(rp,6)\n" + text);
  EXPECT_EQ(runInProcess(ws.dir, {"r.mpp"}).code, 0);
  EXPECT_EQ(ws.read("r.txt"), "○○○\n○○\n");  // ambiguous: two columns
  EXPECT_EQ(runInProcess(ws.dir, {"--ambiguous=narrow", "r.mpp"}).code, 0);
  EXPECT_EQ(ws.read("r.txt"), "○○○○○\n");
  ws.write("narrow.ini", "AmbiguousWidth=1\nLineEnd=crlf\n");
  EXPECT_EQ(runInProcess(ws.dir, {"-ini:narrow.ini", "r.mpp"}).code, 0);
  EXPECT_EQ(ws.read("r.txt"), "○○○○○\r\n");
  // A format file in UTF-8: its keys are found and its lists used.
  ws.write("fmt.dat", "引用文字=＞\n文字コード=utf-8\n");
  ws.write("q.mpp", "@~2\nx\n");
  EXPECT_EQ(runInProcess(ws.dir, {"-ffmt.dat", "q.mpp"}).code, 0);
  EXPECT_EQ(ws.read("q.txt"), "＞＞x\n");

  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  const Bad bad[] = {
      {{"--nosuch", "r.mpp"}, testing::sj("quillo: 不明なオプションです: --nosuch") + "\n\r"},
      {{"--encoding=latin1", "r.mpp"},
       testing::sj(
           "quillo: --encoding には auto、shift_jis、utf-8、iso-2022-jp、euc-jp のどれかを指定します") +
           "\n\r"},
      {{"--eol=cr", "r.mpp"}, testing::sj("quillo: --eol には lf か crlf を指定します") + "\n\r"},
  };
  for (const Bad& b : bad) {
    testing::RunResult r = runInProcess(ws.dir, b.args);
    EXPECT_EQ(r.code, 1) << b.args[0];
    EXPECT_EQ(r.err, b.message) << b.args[0];
  }
  // A lone "--" ends the options: what follows is a name.
  ws.write("--odd.mpp", "x\n");
  EXPECT_EQ(runInProcess(ws.dir, {"--", "--odd.mpp"}).code, 0);
  EXPECT_EQ(ws.read("--odd.txt"), "x\r\n");
}

}  // namespace
}  // namespace quillo
