// A format file and an ini file through their loaders: the input is split
// at its first NUL byte into the two files.
#include <cstdint>

#include "config/loaders.h"
#include "fuzz_support.h"
#include "platform/io_failure.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view format = input.substr(0, nul);
  std::string_view ini = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  fuzz::resetDirectory({});
  fuzz::putFile("fmt.dat", format);
  fuzz::putFile("x.ini", ini);
  driver::Program program = fuzz::fuzzProgram({});
  for (int which = 0; which < 2; ++which) {
    config::LoadedSettings loaded = which == 0 ? config::loadFormatFile(program.session, "fmt.dat")
                                               : config::loadIniFile(program.session, "X.INI");
    if (loaded.clash.any() != config::findClash(loaded.settings.extensions).any()) __builtin_trap();
  }
  return 0;
}
