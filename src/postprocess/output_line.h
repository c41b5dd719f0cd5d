// Writing one line of the mail: the line and its line end, counted; in an
// output encoding that cannot hold a character of it (ISO-2022-JP,
// EUC-JP), the character goes out as the geta mark and is reported.
#pragma once

#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run, Reporter& reporter);

inline void writeOutputLine(PostRun& run, std::string_view line, Reporter& reporter) {
  io::writeText(run.output, line);
  io::writeLineEnd(run.output);
  ++run.state.outputLines;
  if (!run.output.unencodable.empty()) reportUnencodable(run, reporter);
}

}  // namespace quillo::postprocess
