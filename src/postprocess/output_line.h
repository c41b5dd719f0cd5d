// Writing one line of the mail: the line and its line end, counted; in an
// output encoding that cannot hold a character of it (ISO-2022-JP,
// EUC-JP), the character goes out as the geta mark and is reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run, const std::vector<std::string>& unencodable, Reporter& reporter);

inline void writeOutputLine(PostRun& run, std::string_view line, Reporter& reporter) {
  io::LineWritten written = io::writeTextLine(run.output, line);
  ++run.state.outputLines;
  if (!written.unencodable.empty()) reportUnencodable(run, written.unencodable, reporter);
}

}  // namespace quillo::postprocess
