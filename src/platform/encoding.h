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

bool isAscii(std::string_view s);
// Valid UTF-8 (ASCII included).
bool isUtf8(std::string_view s);

// Host bytes (UTF-8 where valid) to the program's side, and back. Bytes are
// converted only when the conversion back gives them again; otherwise they
// pass unchanged.
std::string hostToDos(std::string_view s);
std::string dosToHost(std::string_view s);

}  // namespace quillo::platform
