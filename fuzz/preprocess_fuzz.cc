// A received mail through pre-processing, with the quote string drawn from
// the front of the input (the empty one included); the same byte's upper
// part turns on loose quote marks, joining and a reflow's first leg.
#include <cstdint>

#include "driver/command_line.h"
#include "fuzz_support.h"
#include "preprocess/preprocess.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  unsigned flags = size == 0 ? 0 : data[0] / 5;
  std::string refs = in.text(4);
  fuzz::resetDirectory({});
  fuzz::putFile("mail.txt", in.data);
  driver::Program program = fuzz::fuzzProgram({"mail.txt"});
  driver::parseCommandLine(program);
  program.settings.format.refs = refs;
  program.settings.mail.quoteBlanks = (flags & 1) != 0;
  program.settings.mail.joinLines = (flags & 2) != 0;
  preprocess::ReflowTrace trace;
  if (!preprocess::preprocess(program.session, program.files, program.settings,
                              (flags & 4) ? &trace : nullptr)) {
    __builtin_trap();
  }
  return 0;
}
