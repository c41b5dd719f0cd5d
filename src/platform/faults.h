// Test-only fault injection: makes the Nth host read, write, close, create,
// link, rename or delete fail with a chosen errno, or raise a signal there
// instead. Off unless a test arms it.
#pragma once

namespace quillo::platform {

enum class FaultOp { None, Read, Write, Close, Create, Delete, Link, Rename, Allocate };

struct FaultPlan {
  FaultOp op = FaultOp::None;
  long nth = 0;  // 1 for the first call of that kind
  int error = 0;
  long seen = 0;  // calls of that kind so far
  bool fired = false;
  int signal = 0;  // raised at the Nth call instead of failing it
};

FaultPlan& faultPlan();

inline void armFault(FaultOp op, long nth, int error, int signal = 0) {
  faultPlan() = FaultPlan{op, nth, error, 0, false, signal};
}
inline void disarmFaults() { faultPlan() = FaultPlan{}; }

// Counts a call of kind `op`; true (and errno set) when it is to fail.
bool injectFault(FaultOp op);

// Test-only: outputs take named temporary files even where the host could
// give them unnamed ones, so that both ways are exercised.
bool& forceNamedTemporaries();

}  // namespace quillo::platform
