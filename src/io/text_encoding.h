// The encodings a text file may be in, and how the encoding of a file is
// found: valid UTF-8 holding at least one non-ASCII byte is UTF-8 (a
// byte-order mark is allowed), and so is a text whose lines that are not
// ASCII are mostly valid UTF-8; 7-bit text holding ISO-2022-JP escape
// sequences is ISO-2022-JP; anything else is Shift-JIS. EUC-JP is never
// guessed. A regular file is judged on every byte, a pipe or a device on
// its first block.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host_file.h"

namespace quillo::io {

enum class TextEncoding { ShiftJis, Utf8, Iso2022Jp, EucJp };

// "shift_jis", "utf-8", "iso-2022-jp", "euc-jp" (any letter case); nullopt
// for any other name.
std::optional<TextEncoding> encodingNamed(std::string_view name);

// The name iconv knows the encoding by: to read it (ISO-2022-JP as its
// superset ISO-2022-JP-3, and the Windows rows besides: platform/encoding.h),
// or to write it (plain ISO-2022-JP, RFC 1468). EUC-JP is EUC-JP-MS both
// ways, with the NEC and IBM characters.
const char* iconvName(TextEncoding encoding, bool writing);

struct Judgement {
  TextEncoding encoding = TextEncoding::ShiftJis;
  bool validThroughout = false;  // every byte was judged valid UTF-8 (ASCII is)
};

// Judges an open file from `firstBlock`, the bytes already read from its
// start, and the rest of a regular file, and leaves it where it was; a pipe
// or a device is judged by `firstBlock` alone. 7-bit text without escapes
// is `plain`; a text valid as UTF-8 but for a minority of its lines is
// UTF-8.
Judgement detectFileEncoding(platform::HostFile& file, std::string_view firstBlock, bool atEnd,
                             TextEncoding plain);

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace quillo::io
