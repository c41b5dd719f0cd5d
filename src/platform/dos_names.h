// DOS names on the host file system. Drive C: is the host root; no other
// drive exists. "/" separates like "\"; empty components are skipped; "."
// and ".." work as on the host. Each component is found among the host
// directory's entries: equal byte for byte, else equal ignoring ASCII case,
// else equal (ignoring case) to the entry's 8.3 short form; among several,
// the first in byte order of the raw host names. Names are Shift-JIS; host
// entries are compared in their Shift-JIS form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_name.h"

namespace quillo::platform {

// Paths longer than this cannot be opened; DOS paths are kept up to it.
inline constexpr std::size_t kMaxPath = 4096;

// A name as a user writes it: optional drive, absolute or relative to
// `cwdHost` (the host working directory).
std::optional<std::string> resolveDosName(std::string_view dosName, const std::string& cwdHost);

// A name given on the command line, in both forms: the host file its own
// bytes name, when there is one; otherwise as resolveDosName finds it.
std::optional<std::string> resolveGivenName(const FileName& given, const std::string& cwdHost);

// A name taken relative to `hostDir` whatever it begins with (includes).
std::optional<std::string> resolveUnder(const std::string& hostDir, std::string_view dosName);

// The 8.3 short form of a Shift-JIS name: before the first "." cut to 8
// bytes, from that "." cut to 4 bytes.
std::string shortForm(std::string_view name);

// Host path of a file to create in `hostDir`, named after the input's host
// name, in its own bytes, up to its first "." and `extension` (in the name's
// encoding): lower case when the input's name has no upper-case letter; an
// existing entry of the same encoding that differs only in case is reused
// under its own name. Empty when the extension holds a "/".
std::string siblingPath(const std::string& hostDir, const std::string& inputHostName,
                        std::string_view extension);

// The last component of a host path, and everything before it.
std::string hostBaseName(const std::string& hostPath);
std::string hostDirName(const std::string& hostPath);

}  // namespace quillo::platform
