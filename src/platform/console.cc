#include "platform/console.h"

#include <unistd.h>

#include "platform/host_env.h"
#include "platform/host_file.h"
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
  writeDescriptor(console.outFd, bytes.data(), bytes.size(), "<stdout>");
}

}  // namespace quillo::platform
