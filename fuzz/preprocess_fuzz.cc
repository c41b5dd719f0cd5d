// A received mail through pre-processing, with the quote string drawn from
// the front of the input (the empty one included); the same byte's upper
// part turns on loose quote marks, joining, the filters' text rules and
// reading a saved message (whose parts might name the secrets).
// The reply text it writes is then post-processed as the user would send
// it: no line of the mail may act, so no file is ever included.
#include <cstdint>
#include <filesystem>

#include "driver/command_line.h"
#include "fuzz_support.h"
#include "postprocess/postprocess.h"
#include "preprocess/preprocess.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  unsigned flags = size == 0 ? 0 : data[0] / 5;
  std::string refs = in.text(4);
  fuzz::resetDirectory({});
  fuzz::putFile("mail.txt", in.data);
  // What a mail might name: a file beside it and one above.
  fuzz::putFile("secret", "secret\n");
  fuzz::putFile("sub/secret", "secret\n");
  driver::Program program = fuzz::fuzzProgram({"mail.txt"});
  driver::parseCommandLine(program);
  program.settings.format.refs = refs;
  program.settings.mail.quoteBlanks = (flags & 1) != 0;
  program.settings.mail.joinLines = (flags & 2) != 0;
  program.settings.text.filterText = (flags & 4) != 0;
  program.settings.message.read = (flags & 8) != 0;
  program.settings.message.quoteSignature = (flags & 16) != 0;
  if (!preprocess::preprocess(program.session, program.files, program.settings)) __builtin_trap();

  std::filesystem::rename(fuzz::fuzzDirectory() + "/mail.out", fuzz::fuzzDirectory() + "/reply.mpp");
  driver::Program reply = fuzz::fuzzProgram({"reply.mpp"});
  driver::parseCommandLine(reply);
  reply.settings.text.filterText = (flags & 4) != 0;
  if (!postprocess::postprocess(reply.session, reply.files, reply.settings)) __builtin_trap();
  // The reply text is the only file read.
  if (reply.session.readFiles.size() > 1) __builtin_trap();
  return 0;
}
