// Console messages. Each message of the program is its Japanese text, the
// catalogs' msgid (N_), shown in the locale's language and written in one
// write to standard error in the console's encoding (console.h): Shift-JIS
// followed by LF and CR, as always, or UTF-8; at most 255 bytes in all.
// The messages every layer reports are listed here; the program's
// traditional texts keep their words, and so their bytes in Shift-JIS.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/language.h"

namespace quillo::io {

// A message, and a report line of post-processing, keep at most this many bytes.
inline constexpr std::size_t kMessageCapacity = 255;

// A part of a message that is not translated: a name, a system's reason.
struct Arg {
  std::string_view bytes;
  bool dos = false;  // in the program's DOS form (Shift-JIS); else the host's (UTF-8 where valid)
};
inline Arg dosArg(std::string_view bytes) { return {bytes, true}; }

// The message `msgid` in the locale's language, each "%s" replaced by the
// next argument, in the console's encoding for messages; no line end.
std::string messageText(const platform::Console& console, std::string_view msgid,
                        std::initializer_list<Arg> args = {});
// The same in UTF-8, its arguments given in UTF-8: a report's text.
std::string localized(std::string_view msgid, std::initializer_list<std::string_view> args = {});
// A report's message `msgid` (an N_ literal without arguments) in the
// locale's language, in UTF-8 or in Shift-JIS: made once, for a run that
// reports on many lines.
std::string_view reportMessage(std::string_view msgid, bool shiftJis);
// Writes the message with its line end.
void say(const platform::Console& console, std::string_view msgid, std::initializer_list<Arg> args = {});

// Whether the console's messages are UTF-8 (else Shift-JIS).
inline bool messagesInUtf8(const platform::Console& console) { return platform::utf8Messages(console); }

// Writes text given in Shift-JIS (a report line); in UTF-8 when the
// console's messages are.
void printMessage(const platform::Console& console, std::string_view text);
// Writes a message that is UTF-8 already, as it is.
void printUtf8Message(const platform::Console& console, std::string_view text);

// A message's line end on this console.
inline std::string_view messageEnd(const platform::Console& console) { return platform::messageEnd(console); }
// Writes a message line that is whole already, its end and encoding
// included, as it is (a report line kept from report to report).
inline void printMessageLine(const platform::Console& console, std::string_view line) {
  platform::writeError(console, line);
}

// Writes lines of UTF-8 text, each ending in LF (the usage text, --help),
// to standard output in the locale's encoding: as they are in a UTF-8
// locale, else in Shift-JIS, each line ending in CR LF, as always.
void printText(const platform::Console& console, std::string_view text);

// Running out of memory is said without allocating: the message is made
// ready (translated, in both encodings) when a session is set up.
void prepareOutOfMemory();
void printOutOfMemory(const platform::Console& console) noexcept;

// A filter's report, as editors read it: "FILE:LINE: warning: MESSAGE",
// then " (output line N)" when outputLine is 0 or more, and LF. FILE is
// given in the host's bytes, MESSAGE in UTF-8, in the locale's language;
// "warning:" and "(output line N)" stay as they are, for the editor files
// read them.
void printFilterReport(const platform::Console& console, std::string_view file, std::int64_t inputLine,
                       std::string_view message, std::int64_t outputLine);

// A message's Shift-JIS text in UTF-8 (unchanged where it does not convert).
std::string messageInUtf8(std::string_view text);
// UTF-8 text in Shift-JIS (unchanged where it does not convert).
std::string inShiftJis(std::string_view utf8);

// A report line: name, a blank, the line number right-aligned in 5, " : ",
// the message, and " output = N" when outputLine is 0 or more; at most
// kMessageCapacity bytes (whole characters, when `utf8`).
std::string reportLine(std::string_view name, std::int64_t inputLine, std::string_view message,
                       std::int64_t outputLine, bool utf8);
// The same, made in `line` (its buffer reused).
void reportLine(std::string& line, std::string_view name, std::int64_t inputLine, std::string_view message,
                std::int64_t outputLine, bool utf8);

// A report's two numbers in digits, made once for the lines that show them.
struct ReportNumbers {
  ReportNumbers(std::int64_t inputLine, std::int64_t outputLine);
  char input[24];
  std::size_t inputSize;
  char output[24];
  std::size_t outputSize;  // 0: no output line
};
void reportLine(std::string& line, std::string_view name, const ReportNumbers& numbers,
                std::string_view message, bool utf8);

// How a report names the character that begins `bytes` (UTF-8): " U+2460",
// or " 0xE6" for a byte that begins none.
std::string characterName(std::string_view bytes);

// Why a file could not be opened (session.h), in UTF-8: the system's words
// for an errno, or the program's own for its reasons: these two and
// platform::kOpenNotRegular.
inline constexpr int kOpenRunsOwnFile = -2;  // a file the run writes, or a filter's standard input
inline constexpr int kOpenIsTheInput = -3;   // a filter's standard output
std::string reasonText(int error);

// The traditional texts of start-up, configuration and file opening.
inline constexpr std::string_view kTooManyParameters = N_("起動パラメータが多すぎます。");
inline constexpr std::string_view kTooFewParameters = N_("起動パラメータが少なすぎます。");
inline constexpr std::string_view kNoModeForExtension =
    N_("拡張子が受領メールでも送付メールでもありません。");
// TRANSLATORS: %s is the file's name in DOS form (C:\HOME\ME\REPLY.MPP).
inline constexpr std::string_view kCannotOpenForReading = N_("ファイルが読み込みで開けませんでした。%s");
// TRANSLATORS: %s is the file's name in DOS form (C:\HOME\ME\REPLY.TXT).
inline constexpr std::string_view kCannotOpenForWriting = N_("ファイルが書き込みで開けませんでした。%s");
inline constexpr std::string_view kClashPri =
    N_("「受領メール変換前拡張子」と「受領メール変換後拡張子」の指定が同一です。");
inline constexpr std::string_view kClashPost =
    N_("「送付メール変換前拡張子」と「送付メール変換後拡張子」の指定が同一です。");
inline constexpr std::string_view kClashIn =
    N_("「受領メール変換前拡張子」と「送付メール変換前拡張子」の指定が同一です。");
inline constexpr std::string_view kClashClose = N_("どちらかの指定を変更してください。");

// Reports of both modes; a report names the character after these.
inline constexpr std::string_view kInvalidInputBytes = N_("文字コードとして正しくないバイトがあります");
inline constexpr std::string_view kUnencodable = N_("出力の文字コードにない文字を〓にしました");

// The later messages, each in the form of the tools it runs among.
// TRANSLATORS: %s is the system's reason.
inline constexpr std::string_view kNoWorkingDirectory = N_("quillo: 作業ディレクトリがわかりません: %s");
// TRANSLATORS: a file a filter cannot open: its name as given, then the reason.
inline constexpr std::string_view kCannotOpen = N_("quillo: %s: %s");
// TRANSLATORS: %s is the name of the configuration file as given.
inline constexpr std::string_view kNoConfigurationFile =
    N_("quillo: %s: 設定ファイルがありません。組み込みの設定を使います");
inline constexpr std::string_view kOutOfMemory = N_("quillo: メモリが足りません");
// Why a file was not opened, where the system gives no reason.
inline constexpr std::string_view kNotRegularFile = N_("通常のファイルではありません");
inline constexpr std::string_view kRunsOwnFile = N_("この実行自身の入出力です");
inline constexpr std::string_view kIsTheInput = N_("入力と同じファイルです");

}  // namespace quillo::io
