/*
 * Keeps a fixed table of temporary file names that a signal handler deletes before letting the
 * signal end the process. registerTemporary fills a slot, unregisterTemporary frees it, and
 * onInterrupt walks the slots in use. The table is plain static storage, so the handler needs
 * neither locks nor allocation to read it.
 */
#include "platform/interrupt_cleanup.h"

#include <unistd.h>

#include <cstring>

#include "platform/console.h"

namespace quillo::platform {
namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4097;

// Read by the signal handler: a slot's name is complete before it is used.
char slotPath[kSlots][kPathBytes];
volatile std::sig_atomic_t slotUsed[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signal) {
  writeHeldErrorsFromSignal();
  for (int i = 0; i < kSlots; ++i) {
    if (slotUsed[i]) ::unlink(slotPath[i]);
  }
  // The signal is blocked while its handler runs, so the raise takes effect on return, with the
  // default action restored.
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void installInterruptCleanup() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_mask = interruptSet();
  for (int s : kSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started us stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

int registerTemporary(const std::string& hostPath) {
  // A name of 4096 bytes still fits with its terminator; a longer one is refused.
  if (hostPath.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slotUsed[i]) continue;
    std::memcpy(slotPath[i], hostPath.c_str(), hostPath.size() + 1);
    slotUsed[i] = 1;
    return i;
  }
  return -1;
}

void unregisterTemporary(int slot) {
  if (slot >= 0 && slot < kSlots) slotUsed[slot] = 0;
}

InterruptsBlocked::InterruptsBlocked() {
  sigset_t set = interruptSet();
  ::sigprocmask(SIG_BLOCK, &set, &previous);
}

InterruptsBlocked::~InterruptsBlocked() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace quillo::platform
