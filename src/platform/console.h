// The console: standard output (usage text, a filter's result), standard
// error (messages) and standard input (a filter's text). Bytes go out as
// they are given: io puts messages into the encoding the console asks for.
#pragma once

#include <csignal>
#include <cstring>
#include <string_view>

namespace quillo::platform {

struct Console {
  int inFd = 0;  // a filter's input
  int outFd = 1;
  int errFd = 2;
  // The locale's encoding is UTF-8: messages and the usage text go out in
  // UTF-8, each line ending in LF, to terminals, pipes and files alike.
  bool localeUtf8 = false;
  bool localeShiftJis = false;  // the locale's encoding is Shift-JIS
  // A run whose text is not Shift-JIS, and a filter outside a Shift-JIS
  // locale, show their messages in UTF-8 wherever they go.
  bool messagesUtf8 = false;
  // Messages end in LF alone, as the tools that read a filter's standard
  // error expect; else in LF CR, as they always did.
  bool unixLines = false;
};

// Messages are written in UTF-8; else in Shift-JIS, the traditional bytes.
inline bool utf8Messages(const Console& console) { return console.localeUtf8 || console.messagesUtf8; }

inline std::string_view messageEnd(const Console& console) {
  return console.unixLines || console.localeUtf8 ? "\n" : "\n\r";
}

// The process's own console, from the locale, which this sets up
// (language.h).
Console processConsole();

// The messages held for standard error (or the descriptor a test's
// console has), for writeError alone.
struct HeldErrors {
  char bytes[64 << 10];
  volatile std::sig_atomic_t size = 0;  // what a signal handler may write
  int fd = 2;
};
extern HeldErrors heldErrors;

// Writes `bytes` (whole messages) to standard error; the outcome is not
// looked at. Messages are held and written together, so that a run that
// reports on every line does not pay a write for each: before the next
// would not fit, before anything is read or written elsewhere (a filter's
// reports come before the text they are about), at an interrupt, and when
// the run ends. No allocation: this also reports running out of memory.
void writeErrorSlow(const Console& console, std::string_view bytes);
inline void writeError(const Console& console, std::string_view bytes) {
  HeldErrors& held = heldErrors;
  const auto size = static_cast<std::size_t>(held.size);
  // The usual message, behind those held for the same descriptor, is a
  // copy in line; the rest is writeErrorSlow's.
  if (held.fd != console.errFd || bytes.size() > sizeof held.bytes - size)
    return writeErrorSlow(console, bytes);
  std::memcpy(held.bytes + size, bytes.data(), bytes.size());
  held.size = static_cast<std::sig_atomic_t>(size + bytes.size());
}

// Writes the messages held; what main does before it returns.
void flushErrors() noexcept;

// The same from a signal handler: the held messages written as they are.
void writeHeldErrorsFromSignal() noexcept;

// Writes to standard output; a failure raises IoFailure.
void writeOutput(const Console& console, std::string_view bytes);

}  // namespace quillo::platform
