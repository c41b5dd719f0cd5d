/*
 * Reports each character the output encoding could not hold, under the line count that
 * outputLineWritten has already advanced.
 */
#include "postprocess/output_line.h"

#include "io/messages.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run, const std::vector<std::string>& unencodable, Reporter& reporter) {
  for (const std::string& c : unencodable) {
    reporter.reportText(io::localized(io::kUnencodable) + io::characterName(c), run.state.outputLines);
  }
}

}  // namespace quillo::postprocess
