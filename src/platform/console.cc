/*
 * Holds error output in one shared buffer and writes it out when more would not fit, when the
 * descriptor changes, at exit or from a signal; standard output is passed on at once. The signal
 * side reads the same buffer, so the order in which held.size and the bytes change matters.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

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

HeldErrors heldErrors;

namespace {

HeldErrors& held = heldErrors;

void writeAll(int fd, const char* data, std::size_t n) noexcept {
  while (n > 0) {
    ssize_t put = ::write(fd, data, n);
    // Interrupted before any byte went out, so the same write is tried again; another failure
    // drops the rest without a report.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    n -= static_cast<std::size_t>(put);
  }
}

// A run that ends without returning from main still writes what it held.
struct FlushedAtExit {
  ~FlushedAtExit() { flushErrors(); }
} flushedAtExit;

}  // namespace

void writeErrorSlow(const Console& console, std::string_view bytes) {
  auto size = static_cast<std::size_t>(held.size);
  if (size != 0 && (held.fd != console.errFd || size + bytes.size() > sizeof held.bytes)) flushErrors();
  // Too large to hold at all; what was held before has already gone out, so the order is kept.
  if (bytes.size() > sizeof held.bytes) return writeAll(console.errFd, bytes.data(), bytes.size());
  held.fd = console.errFd;
  // Read again, since flushErrors may have set it to 0.
  size = static_cast<std::size_t>(held.size);
  std::memcpy(held.bytes + size, bytes.data(), bytes.size());
  // Raised after the copy, so a signal in between finds only bytes that are complete.
  held.size = static_cast<std::sig_atomic_t>(size + bytes.size());
}

void flushErrors() noexcept {
  auto size = static_cast<std::size_t>(held.size);
  if (size == 0) return;
  // Cleared before the write, so a signal arriving during it does not send the same bytes twice.
  held.size = 0;
  writeAll(held.fd, held.bytes, size);
}

void writeHeldErrorsFromSignal() noexcept {
  writeAll(held.fd, held.bytes, static_cast<std::size_t>(held.size));
}

void writeOutput(const Console& console, std::string_view bytes) {
  writeDescriptor(console.outFd, bytes.data(), bytes.size(), "<stdout>");
}

}  // namespace quillo::platform
