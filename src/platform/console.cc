#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/faults.h"
#include "platform/host_env.h"
#include "platform/io_failure.h"
#include "platform/language.h"

namespace quillo::platform {

Console processConsole() {
  setUpLocale(hostProgramPath());
  Console c;
  c.localeUtf8 = localeCodeset() == "UTF-8";
  c.localeShiftJis = localeIsShiftJis();
  return c;
}

void writeError(const Console& console, std::string_view bytes) {
  // No allocation: this also reports running out of memory.
  ssize_t ignored = ::write(console.errFd, bytes.data(), bytes.size());
  (void)ignored;
}

void writeOutput(const Console& console, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    if (injectFault(FaultOp::Write)) throw IoFailure{"write", "<stdout>", errno};
    ssize_t put = ::write(console.outFd, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw IoFailure{"write", "<stdout>", errno};
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
}

}  // namespace quillo::platform
