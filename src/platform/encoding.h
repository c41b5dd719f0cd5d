// Conversion between the program's Shift-JIS (CP932) and the host's UTF-8.
// A conversion happens only when the whole text converts; otherwise the
// bytes pass unchanged, so no name or message is ever lost to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/iconv_handle.h"

namespace quillo::platform {

std::optional<std::string> utf8ToSjis(std::string_view s);
std::optional<std::string> sjisToUtf8(std::string_view s);

// A stateful converter between a named encoding and UTF-8, for text that
// arrives or leaves line by line (ISO-2022-JP keeps its shift state from
// one line to the next). Unconvertible input is passed on or replaced as
// each call says; nothing is dropped.
//
// Reading ISO-2022-JP (any name that begins so), the converter follows the
// escape sequences: a pair after ESC $ B (or ESC $ @) in JIS X 0208 rows 13
// or 89 to 92, which JIS X 0208 leaves empty, is read as CP932 has it, as
// Windows mailers write their NEC and IBM characters (①, Ⅰ, ㈱, 髙); and a
// pair that does not convert in a two-byte set goes on as two bytes, so the
// rest of the line keeps its pairs.
struct StreamConverter {
  StreamConverter(const char* to, const char* from);
  IconvHandle cd;
  // Reading ISO-2022-JP: CP932 into the target, the same conversion for a
  // character on its own, and the set in force where the text converted
  // so far ends.
  IconvHandle windows;
  IconvHandle alone;
  enum class Designation : unsigned char { None, Ascii, Kana, Jis0208, Jis0213, Jis0213Plane2 } designation;
};

// Converts `in` and appends it to `out`. A sequence that cannot be
// converted is handed to `onFailure` (which may append to `out` itself) and
// replaced by `replacement`, itself converted (so it may be empty). `flush`
// ends the text in its initial shift state (ISO-2022-JP: back in ASCII).
void convertAppend(StreamConverter& conv, std::string_view in, std::string& out, std::string_view replacement,
                   void (*onFailure)(void* context, std::string_view bytes), void* context, bool flush);

// Appends UTF-8 `in`, one line, to `out` as ISO-2022-JP that holds every
// character reading ISO-2022-JP gives: in the first of `plain` (UTF-8 to
// ISO-2022-JP), `extended` (UTF-8 to ISO-2022-JP-3, JIS X 0213) and the
// Windows rows of JIS X 0208 above that holds each character, or the whole
// line in `extended` when that holds it; each stretch ends in ASCII. A
// character none of them holds is handed to `onFailure` and written as
// `replacement`.
void convertAppendAsRead(StreamConverter& plain, StreamConverter& extended, std::string_view in,
                         std::string& out, std::string_view replacement,
                         void (*onFailure)(void* context, std::string_view bytes), void* context);

bool isAscii(std::string_view s);

// Host bytes (UTF-8 where valid) to the program's side, and back. Bytes are
// converted only when the conversion back gives them again; otherwise they
// pass unchanged.
std::string hostToDos(std::string_view s);
std::string dosToHost(std::string_view s);

}  // namespace quillo::platform
