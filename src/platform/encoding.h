// Conversion between the program's Shift-JIS (CP932) and the host's UTF-8.
// A conversion happens only when the whole text converts; otherwise the
// bytes pass unchanged, so no name or message is ever lost to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillo::platform {

std::optional<std::string> utf8ToSjis(std::string_view s);
std::optional<std::string> sjisToUtf8(std::string_view s);

// A stateful converter between a named encoding and UTF-8, for text that
// arrives or leaves line by line (ISO-2022-JP keeps its shift state from
// one line to the next). Unconvertible input is passed on or replaced as
// each call says; nothing is dropped.
struct StreamConverter {
  StreamConverter(const char* to, const char* from);
  ~StreamConverter();
  StreamConverter(const StreamConverter&) = delete;
  StreamConverter& operator=(const StreamConverter&) = delete;
  void* cd;  // iconv_t
};

// Converts `in` and appends it to `out`. A sequence that cannot be
// converted is handed to `onFailure` (which may append to `out` itself) and
// replaced by `replacement`, itself converted (so it may be empty). `flush`
// ends the text in its initial shift state (ISO-2022-JP: back in ASCII).
void convertAppend(StreamConverter& conv, std::string_view in, std::string& out, std::string_view replacement,
                   void (*onFailure)(void* context, std::string_view bytes), void* context, bool flush);

bool isAscii(std::string_view s);

// Host bytes (UTF-8 where valid) to the program's side, and back. Bytes are
// converted only when the conversion back gives them again; otherwise they
// pass unchanged.
std::string hostToDos(std::string_view s);
std::string dosToHost(std::string_view s);

}  // namespace quillo::platform
