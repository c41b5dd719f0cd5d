// The quillo executable: one run of the program for this process.
#include <csignal>
#include <new>

#include "driver/program.h"
#include "platform/console.h"
#include "platform/host_env.h"
#include "platform/interrupt_cleanup.h"

int main(int argc, char** argv) {
  quillo::platform::ensureStandardDescriptors();
  // A closed output pipe must be a write failure (EPIPE), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  quillo::platform::installInterruptCleanup();
  int status;
  try {
    quillo::driver::Program program = quillo::driver::programForThisProcess(argc, argv);
    status = quillo::driver::runProgram(program);
  } catch (const std::bad_alloc&) {
    // Before the console was set up: nothing to report on.
    status = quillo::driver::exitStatus(quillo::driver::ExitCode::Memory);
  }
  quillo::platform::flushErrors();
  return status;
}
