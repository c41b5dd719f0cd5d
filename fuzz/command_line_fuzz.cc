// A command line of 1 to 4 parameters through start-up and the chosen mode.
// Parameters are cut from the input at newlines; "/", "\" and ":" are
// dropped so that every name stays inside the fuzz directory.
#include <cstdint>

#include "fuzz_support.h"

using namespace quillo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::putFile("mail.txt", "Hello\r\n> quoted\r\n");
  fuzz::putFile("reply.mpp", "@~1\r\nHello\r\n@sep\r\n");
  fuzz::putFile("fmt.dat", "\x89\xFC\x8D\x73\x8A\x4A\x8E\x6E\x8C\x85=20\r\n");
  fuzz::putFile("quillow.ini", "Return1=30\r\n");
  fuzz::putFile("mine.INI", "PriFileOutExt=.TXT\r\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      if (args.size() == 4) break;
      args.emplace_back();
    } else if (c != '/' && c != '\\' && c != ':') {
      args.back().push_back(c);
    }
  }
  fuzz::resetDirectory({"mail.txt", "reply.mpp", "fmt.dat", "quillow.ini", "mine.INI"});
  driver::Program program = fuzz::fuzzProgram(args);
  // Every ending but a failed read or write or running out of memory.
  using driver::ExitCode;
  int code = driver::runProgram(program);
  bool planned = false;
  for (ExitCode c : {ExitCode::Ok, ExitCode::Parameters, ExitCode::Configuration, ExitCode::Files,
                     ExitCode::Mode, ExitCode::Strict}) {
    planned = planned || code == driver::exitStatus(c);
  }
  if (!planned) __builtin_trap();
  return 0;
}
