// The quillo executable: one run of the program for this process.
#include <csignal>
#include <new>

#include "driver/program.h"

int main(int argc, char** argv) {
  // A closed output pipe must be a write failure (EPIPE), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    quillo::driver::Program program = quillo::driver::processProgram(argc, argv);
    return quillo::driver::runProgram(program);
  } catch (const std::bad_alloc&) {
    return 203;  // before the console was set up: nothing to report on
  }
}
