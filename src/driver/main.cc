// The quillo executable: one run of the program for this process.
#include <csignal>
#include <new>

#include "driver/program.h"
#include "platform/host_env.h"
#include "platform/interrupt_cleanup.h"

int main(int argc, char** argv) {
  quillo::platform::ensureStandardDescriptors();
  // A closed output pipe must be a write failure (EPIPE), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  quillo::platform::installInterruptCleanup();
  try {
    quillo::driver::Program program = quillo::driver::programForThisProcess(argc, argv);
    return quillo::driver::runProgram(program);
  } catch (const std::bad_alloc&) {
    // Before the console was set up: nothing to report on.
    return quillo::driver::exitStatus(quillo::driver::ExitCode::Memory);
  }
}
