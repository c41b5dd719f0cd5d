// Named temporary files that an interrupted run must not leave behind.
// On SIGINT, SIGTERM or SIGHUP the handler removes every registered name and
// the process then dies of the signal, as it would have without it.
// Registration takes no lock: call it with those signals blocked
// (InterruptsBlocked) when the name already exists on disk.
#pragma once

#include <csignal>
#include <string>

namespace quillo::platform {

void installInterruptCleanup();

// A slot for unregisterTemporary, or -1 when the name could not be kept
// (all slots taken, or a name too long).
int registerTemporary(const std::string& hostPath);
void unregisterTemporary(int slot);

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime, so that a name
// and its registration come and go together.
struct InterruptsBlocked {
  InterruptsBlocked();
  ~InterruptsBlocked();
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;
  sigset_t previous;
};

}  // namespace quillo::platform
