// The quillo executable: one run of the program for this process.
#include <csignal>

#include "driver/program.h"

int main(int argc, char** argv) {
  // A closed output pipe must be a write failure (EPIPE), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  quillo::driver::Program program = quillo::driver::processProgram(argc, argv);
  return quillo::driver::runProgram(program);
}
