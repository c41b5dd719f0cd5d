// The built executable's messages in each locale, to a terminal, a pipe
// and a file: their language, encoding and line end. Japanese locales and
// the C locale speak Japanese, any other language English; a UTF-8 locale
// writes UTF-8 ending in LF wherever the text goes, while the C locale and
// a Shift-JIS one keep the traditional bytes.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "support/sjis.h"
#include "support/workspace.h"

namespace quillo {
namespace {

using testing::Workspace;

enum class Bytes {
  Traditional,  // the C locale: Shift-JIS, but a filter's messages in UTF-8
  ShiftJis,     // a Shift-JIS locale: Shift-JIS, a filter's messages too
  Utf8,         // UTF-8, every line ending in LF
};

struct Locale {
  const char* name;
  bool english;
  Bytes bytes;
};

// Where a text goes and how it is written there.
enum class Form {
  Usage,          // standard output: the usage text, --help
  Message,        // standard error, a file mode's message
  FilterMessage,  // standard error, a filter's message or report
};

struct Message {
  const char* what;
  std::string args;  // for the shell
  Form form;
  std::string japanese;  // UTF-8, lines ending in LF
  std::string english;
  bool whole;                                         // else the text begins so
  std::string laterJapanese = {}, laterEnglish = {};  // and holds this further on
};

// The system's reason for `error` in `locale`, in UTF-8.
std::string reasonIn(const Locale& locale, int error) {
  locale_t l = ::newlocale(LC_ALL_MASK, locale.name, nullptr);
  std::string reason = ::strerror_l(error, l);
  ::freelocale(l);
  return locale.bytes == Bytes::ShiftJis ? platform::sjisToUtf8(reason).value_or(reason) : reason;
}

// The bytes `text` (UTF-8, LF) is written as.
std::string written(const std::string& text, const Locale& locale, Form form) {
  if (locale.bytes == Bytes::Utf8) return text;
  bool sjis = form != Form::FilterMessage || locale.bytes == Bytes::ShiftJis;
  std::string lineEnd = form == Form::Usage ? "\r\n" : form == Form::Message ? "\n\r" : "\n";
  std::string out;
  for (char c : sjis ? testing::sj(text) : text) out += c == '\n' ? lineEnd : std::string(1, c);
  return out;
}

std::string dosName(const std::string& hostPath) {
  std::string name = "C:" + hostPath;
  for (char& c : name) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

TEST(Messages, FollowTheLocaleOnEveryStream) {
  const Locale locales[] = {
      {"C", false, Bytes::Traditional},    {"C.UTF-8", false, Bytes::Utf8},
      {"ja_JP.UTF-8", false, Bytes::Utf8}, {"ja_JP.SJIS", false, Bytes::ShiftJis},
      {"en_US.UTF-8", true, Bytes::Utf8},  {"de_DE.UTF-8", true, Bytes::Utf8},
  };
  Workspace ws;
  ws.write("in.mpp", "@setv(zz,1)\n");
  const std::string quillo = QUILLO_BINARY;
  const std::string missing = dosName(ws.dir + "/nosuch.mpp");
  bool terminal = ::access("/usr/bin/script", X_OK) == 0;
  if (!terminal) std::cerr << "no script(1): the rows on a terminal are skipped\n";
  for (const Locale& locale : locales) {
    locale_t available = ::newlocale(LC_ALL_MASK, locale.name, nullptr);
    if (available == nullptr) {
      std::cerr << "no locale " << locale.name << " (scripts/install-deps makes it): its rows are skipped\n";
      continue;
    }
    ::freelocale(available);
    const Message messages[] = {
        {"-h", "-h", Form::Usage, testing::utf8Fixture("usage.txt"),
         "quillo.exe (ver 2.04) overview\nThis program does the pre-processing", false},
        {"--help", "--help", Form::Usage, "使い方: quillo [オプション]... ファイル\n",
         "Usage: quillo [OPTION]... FILE\n", false, "\nquillo " QUILLO_VERSION_FOR_TESTS "。",
         "\nquillo " QUILLO_VERSION_FOR_TESTS ". "},
        {"a missing file", "nosuch.mpp", Form::Message,
         "ファイルが読み込みで開けませんでした。" + missing + "\n",
         "The file could not be opened for reading: " + missing + "\n", true},
        {"a filter's missing file", "--post nosuch.mpp", Form::FilterMessage,
         "quillo: nosuch.mpp: " + reasonIn(locale, ENOENT) + "\n",
         "quillo: nosuch.mpp: " + reasonIn(locale, ENOENT) + "\n", true},
        {"an unknown option", "--nosuch x.mpp", Form::Message, "quillo: 不明なオプションです: --nosuch\n",
         "quillo: unknown option: --nosuch\n", true},
        {"a report", "in.mpp", Form::Message, "IN.MPP     1 : @setv の第１引数がおかしいです\n",
         "IN.MPP     1 : the first argument of @setv is not a variable\n", true},
        {"a filter's report", "--post <in.mpp", Form::FilterMessage,
         "<stdin>:1: warning: @setv の第１引数がおかしいです\n",
         "<stdin>:1: warning: the first argument of @setv is not a variable\n", true},
    };
    for (const Message& m : messages) {
      std::string run = "LC_ALL=" + std::string(locale.name) + " " + quillo + " " + m.args +
                        (m.form == Form::Usage ? " 2>/dev/null" : " 2>&1 >/dev/null");
      const std::pair<const char*, std::string> streams[] = {
          {"a file", run},
          {"a pipe", "{ " + run + "; } | cat"},
          // The terminal passes LF as it is (-onlcr), as a file would get it.
          {"a terminal", "/usr/bin/script -qec 'stty -onlcr; " + run + "' /dev/null"},
      };
      std::string expected = written(locale.english ? m.english : m.japanese, locale, m.form);
      std::string later = written(locale.english ? m.laterEnglish : m.laterJapanese, locale, m.form);
      for (const auto& [stream, command] : streams) {
        if (!terminal && std::string(stream) == "a terminal") continue;
        SCOPED_TRACE(std::string(locale.name) + ", " + m.what + ", to " + stream);
        testing::RunResult r = testing::runBinary(ws.dir, {"-c", command}, "/bin/sh");
        if (m.whole) {
          EXPECT_EQ(r.out, expected);
        } else {
          EXPECT_EQ(r.out.substr(0, expected.size()), expected);
          EXPECT_NE(r.out.find(later), std::string::npos);
          if (locale.bytes == Bytes::Utf8) {
            EXPECT_EQ(r.out.find('\r'), std::string::npos);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillo
