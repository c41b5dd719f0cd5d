#include "driver/reflow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "io/line_origins.h"
#include "postprocess/postprocess.h"
#include "preprocess/preprocess.h"

namespace quillo::driver {
namespace {

// Hands a reflow's post-processing the reply text its pre-processing
// writes, a stretch at a time: only what is in flight is held.
struct Handover {
  preprocess::Preprocessor* pre;
  std::string written;  // the reply text not yet handed over, from `at`
  std::size_t at = 0;
  bool ended = false;
};

std::size_t pullReplyText(void* context, char* into, std::size_t n) {
  auto& h = *static_cast<Handover*>(context);
  while (h.written.size() - h.at < n && !h.ended) {
    if (!h.pre->step()) {
      h.pre->finish();
      h.ended = true;
    }
  }
  std::size_t got = std::min(n, h.written.size() - h.at);
  std::memcpy(into, h.written.data() + h.at, got);
  h.at += got;
  // What was handed over goes once it is most of what is held: erased at
  // every pull, the rest would move each time (quadratic in a long step).
  if (h.at * 2 >= h.written.size()) {
    h.written.erase(0, h.at);
    h.at = 0;
  }
  return got;
}

}  // namespace

bool reflow(Program& program) {
  io::LineOrigins origins;
  Handover handover;
  preprocess::ReflowLeg leg{&handover.written, &origins};
  preprocess::Preprocessor pre(program.session, program.files, program.settings, &leg);
  if (!pre.open()) return false;
  handover.pre = &pre;
  io::RunFiles files = program.files;
  files.piped = io::RunFiles::Piped{pullReplyText, &handover, pre.inputEncoding(), &origins};
  return postprocess::postprocess(program.session, files, program.settings);
}

}  // namespace quillo::driver
