#include "postprocess/output_line.h"

#include "io/messages.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run, Reporter& reporter) {
  for (const std::string& c : run.output.unencodable) {
    reporter.reportText(io::localized(io::kUnencodable) + io::characterName(c), run.state.outputLines);
  }
  run.output.unencodable.clear();
}

}  // namespace quillo::postprocess
