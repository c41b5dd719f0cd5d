#include "platform/faults.h"

#include <cerrno>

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
  errno = plan.error;
  return true;
}

}  // namespace quillo::platform
