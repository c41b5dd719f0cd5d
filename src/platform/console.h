// The console: standard output (usage text, a filter's result), standard
// error (messages) and standard input (a filter's text).
// Bytes are Shift-JIS; a terminal whose locale is UTF-8 is shown them
// converted, anything else (files, pipes) gets them unchanged.
#pragma once

#include <string_view>

namespace quillo::platform {

struct Console {
  int inFd = 0;  // a filter's input
  int outFd = 1;
  int errFd = 2;
  bool outUtf8 = false;
  bool errUtf8 = false;
  bool localeUtf8 = false;      // the locale's encoding is UTF-8 (a terminal or not)
  bool localeShiftJis = false;  // the locale's encoding is Shift-JIS
  // A run whose text is not Shift-JIS shows its messages in UTF-8 wherever
  // they go.
  bool messagesUtf8 = false;
  // Messages end in LF alone, as the tools that read a filter's standard
  // error expect; else in LF CR.
  bool unixLines = false;
};

inline std::string_view messageEnd(const Console& console) { return console.unixLines ? "\n" : "\n\r"; }

// The process's own console, conversion decided from isatty and the locale.
Console processConsole();

// One write of `bytes` to standard error; its outcome is not looked at.
void writeError(const Console& console, std::string_view bytes);

// Writes to standard output; a failure raises IoFailure.
void writeOutput(const Console& console, std::string_view bytes);

}  // namespace quillo::platform
