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

// Counts a line whose end has been written, and reports what it could not hold.
inline void outputLineWritten(PostRun& run, const io::LineWritten& written, Reporter& reporter) {
  ++run.state.outputLines;
  if (!written.unencodable.empty()) reportUnencodable(run, written.unencodable, reporter);
}

inline void writeOutputLine(PostRun& run, std::string_view line, Reporter& reporter) {
  outputLineWritten(run, io::writeTextLine(run.output, line), reporter);
}

}  // namespace quillo::postprocess
