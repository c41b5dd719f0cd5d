#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/encoding.h"
#include "platform/faults.h"
#include "platform/io_failure.h"

namespace quillo::platform {
namespace {

std::string localeCodeset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

std::string shown(std::string_view bytes, bool utf8) {
  if (utf8) {
    if (auto converted = sjisToUtf8(bytes)) return *converted;
  }
  return std::string(bytes);
}

}  // namespace

Console processConsole() {
  Console c;
  std::string codeset = localeCodeset();
  bool utf8 = codeset == "UTF-8";
  c.localeUtf8 = utf8;
  c.localeShiftJis =
      codeset == "SHIFT_JIS" || codeset == "SJIS" || codeset == "CP932" || codeset == "WINDOWS-31J";
  c.outUtf8 = utf8 && ::isatty(c.outFd) == 1;
  c.errUtf8 = utf8 && ::isatty(c.errFd) == 1;
  return c;
}

void writeError(const Console& console, std::string_view bytes) {
  // Plain bytes go out without an allocation: this also reports running
  // out of memory.
  ssize_t ignored;
  if (!console.errUtf8 || isAscii(bytes)) {
    ignored = ::write(console.errFd, bytes.data(), bytes.size());
  } else {
    std::string out = shown(bytes, true);
    ignored = ::write(console.errFd, out.data(), out.size());
  }
  (void)ignored;
}

void writeOutput(const Console& console, std::string_view bytes) {
  std::string out = shown(bytes, console.outUtf8);
  const char* p = out.data();
  std::size_t n = out.size();
  while (n > 0) {
    if (injectFault(FaultOp::Write)) throw IoFailure{"write", "standard output", errno};
    ssize_t put = ::write(console.outFd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw IoFailure{"write", "standard output", errno};
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
}

}  // namespace quillo::platform
