// Test-only fault injection: makes the Nth host read, write, close, create
// or delete fail with a chosen errno. Off unless a test arms it.
#pragma once

namespace quillo::platform {

enum class FaultOp { None, Read, Write, Close, Create, Delete, Allocate };

struct FaultPlan {
  FaultOp op = FaultOp::None;
  long nth = 0;    // 1 for the first call of that kind
  int error = 0;
  long seen = 0;   // calls of that kind so far
  bool fired = false;
};

FaultPlan& faultPlan();

inline void armFault(FaultOp op, long nth, int error) { faultPlan() = FaultPlan{op, nth, error, 0, false}; }
inline void disarmFaults() { faultPlan() = FaultPlan{}; }

// Counts a call of kind `op`; true (and errno set) when it is to fail.
bool injectFault(FaultOp op);

}  // namespace quillo::platform
