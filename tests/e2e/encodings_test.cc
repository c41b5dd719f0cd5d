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
void expectSameRun(const std::string& name, const std::string& sjisInput,
                   const std::map<std::string, std::string>& sjisExtra, const char* encoding,
                   const std::vector<std::string>& options, const std::string& what, bool keepExtra = false) {
  Outcome want = run(name, sjisInput, sjisExtra, {});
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

// Generated reply texts: every directive, kinsoku characters at every
// place, widths of one and two columns, reports of every kind.
TEST(Encodings, GeneratedRepliesFormatAlike) {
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
  std::mt19937 rng(20261220);
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
      if (rng() % 3 == 0) {
        lines.push_back(directives[rng() % directives.size()]);
        continue;
      }
      std::string line;
      for (int n = std::uniform_int_distribution<int>(0, 40)(rng); n > 0; --n)
        line += words[rng() % words.size()];
      lines.push_back(line);
    }
    if (round % 5 == 0) lines.insert(lines.begin() + 3, {"@nop", "  kept " + sj("そのまま"), "@nop"});
    std::string reply = crlf(lines);
    std::string what = "round " + std::to_string(round);
    expectSameRun("reply.mpp", reply, kSignature, "UTF-8", {"--eol=crlf"}, what);
    expectSameRun("mail.txt", reply, {}, "UTF-8", {"--eol=crlf"}, what + " (as a mail)");
  }
}

}  // namespace
}  // namespace quillo
