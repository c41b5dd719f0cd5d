// The language of messages. The program's own Japanese texts (the
// traditional texts and the Japanese of every later message) are the
// gettext msgids: the C and POSIX locales show them as they are, and the
// catalogs give every other locale its language, English where there is
// none of its own. A system's reason (strerror) follows the locale too.
#pragma once

#include <string>
#include <string_view>

namespace quillo {

// Marks a message of the program for the catalogs (xgettext --keyword=N_):
// its Japanese text, which is the msgid. Only literals: translated() hands
// their bytes to gettext as C strings.
consteval std::string_view N_(std::string_view msgid) { return msgid; }

}  // namespace quillo

namespace quillo::platform {

// Takes the locale from the environment (character type and messages) and
// binds the catalogs: the build tree's beside the executable at
// `programPath`, the installed ones relative to it, or the configured
// directory. Without it, as in the tests that run in-process, every message
// is the program's own Japanese.
void setUpLocale(const std::string& programPath);

// The locale's character encoding ("UTF-8", "SHIFT_JIS", "ANSI_X3.4-1968").
std::string localeCodeset();
// Whether it is Shift-JIS, under any of its names.
bool localeIsShiftJis();

// The message `msgid` (an N_ literal) in the locale's language, in UTF-8.
std::string_view translated(std::string_view msgid);

// The system's words for errno `error` in the locale's language, in UTF-8.
std::string systemReason(int error);

}  // namespace quillo::platform
