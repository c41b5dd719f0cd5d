// A reply text through post-processing, with include files around it and
// the formatting settings drawn from the front of the input (one byte's
// bits: the default lists, and the settings for mail from other mailers).
#include <cstdint>

#include "driver/command_line.h"
#include "fuzz_support.h"
#include "postprocess/postprocess.h"

using namespace quillo;

namespace {

bool hugeQuoteLevel(std::string_view text) {
  // "@~N" with N above 1000 asks for megabytes of quote marks on every line:
  // legitimate, but too slow to be a useful fuzz input.
  for (std::size_t at = text.find("@~"); at != std::string_view::npos; at = text.find("@~", at + 1)) {
    std::size_t digits = 0;
    while (at + 2 + digits < text.size() && text[at + 2 + digits] >= '0' && text[at + 2 + digits] <= '9')
      ++digits;
    if (digits > 3) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::putFile("sig.txt", "--\r\n\tsignature @nop\r\nno end");
  fuzz::putFile("inc.txt",
                "@~2\r\nquoted text that is long enough to be wrapped around the column\r\n@nop\r\n");
  fuzz::putFile("sub/a.txt", "@i+\r\n@n\r\nitem\r\n@incn(sig.txt)\r\n@incl(inc.txt)\r\n@setv(rp,30)\r\n");
  fuzz::putFile("lf.txt", "one\ntwo\n\x1Athree");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  config::FormatSettings f;
  f.rp = in.number(32767);
  f.rpa = in.number(32767);
  f.rpm = in.number(32767);
  f.tabs = in.number(300);
  f.inds = in.number(300);
  unsigned char options = in.byte();
  bool defaultLists = (options & 1) != 0;
  f.refs = in.text(8);
  f.rs = in.text(16);
  f.re = in.text(16);
  std::string_view reply = in.data;
  if (hugeQuoteLevel(reply)) return 0;
  fuzz::resetDirectory({"sig.txt", "inc.txt", "sub", "lf.txt"});
  fuzz::putFile("reply.mpp", reply);
  driver::Program program = fuzz::fuzzProgram({"reply.mpp"});
  driver::parseCommandLine(program);
  if (!defaultLists) {
    program.settings.format.refs = f.refs;
    program.settings.format.rs = f.rs;
    program.settings.format.re = f.re;
  }
  program.settings.format.rp = f.rp;
  program.settings.format.rpa = f.rpa;
  program.settings.format.rpm = f.rpm;
  program.settings.format.tabs = f.tabs;
  program.settings.format.inds = f.inds;
  // The settings for mail from other mailers, from the same byte.
  program.settings.mail.quoteBlanks = (options & 2) != 0;
  program.settings.mail.wholeUrls = (options & 4) != 0;
  program.settings.mail.signatureBlank = (options & 8) != 0;
  if ((options & 16) != 0) program.settings.mail.kinsoku = config::KinsokuPreset::Jlreq;
  if (!postprocess::postprocess(program.session, program.files, program.settings)) __builtin_trap();
  return 0;
}
