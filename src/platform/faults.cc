#include "platform/faults.h"

#include <cerrno>
#include <csignal>

namespace quillo::platform {

FaultPlan& faultPlan() {
  static FaultPlan plan;
  return plan;
}

bool injectFault(FaultOp op) {
  FaultPlan& plan = faultPlan();
  if (plan.op != op) return false;
  if (++plan.seen != plan.nth) return false;
  plan.fired = true;
  if (plan.signal != 0) {
    ::raise(plan.signal);
    return false;  // a signal that did not end the process changes nothing
  }
  errno = plan.error;
  return true;
}

bool& forceNamedTemporaries() {
  static bool named = false;
  return named;
}

}  // namespace quillo::platform
