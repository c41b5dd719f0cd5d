// Console messages: each is its Shift-JIS bytes followed by LF and CR, at
// most 255 bytes in all, written to standard error in one write. The
// messages of start-up, configuration and file opening are listed here as
// their Shift-JIS bytes, the readable text above each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillo::io {

// A message, and a report line of post-processing, keep at most this many bytes.
inline constexpr std::size_t kMessageCapacity = 255;

// Writes a message given in Shift-JIS; in UTF-8 when console.messagesUtf8.
void printMessage(const platform::Console& console, std::string_view text);
// Writes a message that is UTF-8 already, as it is.
void printUtf8Message(const platform::Console& console, std::string_view text);

// A filter's report, as editors read it: "FILE:LINE: warning: MESSAGE",
// then " (output line N)" when outputLine is 0 or more, and LF. FILE is
// given in the host's bytes, MESSAGE in Shift-JIS; it is written in UTF-8
// when console.messagesUtf8.
void printFilterReport(const platform::Console& console, std::string_view file, std::int64_t inputLine,
                       std::string_view message, std::int64_t outputLine);

// A message's Shift-JIS text in UTF-8 (unchanged where it does not convert).
std::string messageInUtf8(std::string_view text);

// A report line: name, a blank, the line number right-aligned in 5, " : ",
// the message, and " output = N" when outputLine is 0 or more; at most
// kMessageCapacity bytes (whole characters, when `utf8`).
std::string reportLine(std::string_view name, std::int64_t inputLine, std::string_view message,
                       std::int64_t outputLine, bool utf8);

// "起動パラメータが多すぎます。"
inline constexpr std::string_view kTooManyParameters =
    "\x8BN\x93\xAE\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B";
// "起動パラメータが少なすぎます。"
inline constexpr std::string_view kTooFewParameters =
    "\x8BN\x93\xAE\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x8F\xAD\x82\xC8\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B";
// "拡張子が受領メールでも送付メールでもありません。"
inline constexpr std::string_view kNoModeForExtension =
    "\x8Ag\x92\xA3\x8Eq\x82\xAA\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x82\xC5\x82\xE0\x91\x97\x95t\x83\x81\x81[\x83\x8B\x82\xC5\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// "ファイルが読み込みで開けませんでした。"
inline constexpr std::string_view kCannotOpenForReading =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B";
// "ファイルが書き込みで開けませんでした。"
inline constexpr std::string_view kCannotOpenForWriting =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B";
// "「受領メール変換前拡張子」と「受領メール変換後拡張子」の指定が同一です。"
inline constexpr std::string_view kClashPri =
    "\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81"
    "B";
// "「送付メール変換前拡張子」と「送付メール変換後拡張子」の指定が同一です。"
inline constexpr std::string_view kClashPost =
    "\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x8C\xE3\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81"
    "B";
// "「受領メール変換前拡張子」と「送付メール変換前拡張子」の指定が同一です。"
inline constexpr std::string_view kClashIn =
    "\x81u\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xC6\x81u\x91\x97\x95t\x83\x81\x81[\x83\x8B\x95\xCF\x8A\xB7\x91O\x8Ag\x92\xA3\x8Eq\x81v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x93\xAF\x88\xEA\x82\xC5\x82\xB7\x81"
    "B";
// "どちらかの指定を変更してください。"
inline constexpr std::string_view kClashClose =
    "\x82\xC7\x82\xBF\x82\xE7\x82\xA9\x82\xCC\x8Ew\x92\xE8\x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// "文字コードとして正しくないバイトがあります"
inline constexpr std::string_view kInvalidInputBytes =
    "\x95\xB6\x8E\x9A\x83R\x81[\x83h\x82\xC6\x82\xB5\x82\xC4\x90\xB3\x82\xB5\x82\xAD\x82\xC8\x82\xA2\x83o\x83"
    "C\x83g\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// "出力の文字コードにない文字を〓にしました"
inline constexpr std::string_view kUnencodable =
    "\x8Fo\x97\xCD\x82\xCC\x95\xB6\x8E\x9A\x83R\x81[\x83h\x82\xC9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xF0\x81\xAC\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// How a report names the character that begins `bytes` (UTF-8): " U+2460",
// or " 0xE6" for a byte that begins none.
std::string characterName(std::string_view bytes);
// The one message of start-up that is the program's own, not Shift-JIS.
inline constexpr std::string_view kNoWorkingDirectory = "quillo: cannot determine the working directory: ";

}  // namespace quillo::io
