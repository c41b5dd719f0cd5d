// Writing one line of the mail: the line and its line end, counted; in an
// output encoding that cannot hold a character of it (ISO-2022-JP,
// EUC-JP), the character goes out as the geta mark and is reported.
#pragma once

#include <string_view>

#include "io/text_reader.h"
#include "postprocess/post_run.h"

namespace quillo::postprocess {

void reportUnencodable(PostRun& run);

inline void writeOutputLine(PostRun& run, std::string_view line) {
  io::writeText(run.output, line);
  io::writeLineEnd(run.output);
  ++run.state.outputLines;
  if (!run.output.unencodable.empty()) reportUnencodable(run);
}

// Reads the next line of an input file (the reply text or an include) in
// the run's encoding, and reports, once for the line, bytes that were not
// valid in the file's encoding (they are kept as they are, or stand as the
// geta mark in Shift-JIS).
std::string_view readInputLine(PostRun& run, io::TextReader& file, std::string& scratch);

// Prepares an input file for readInputLine: its encoding is `forced` or
// judged from its bytes.
void settleInput(PostRun& run, io::TextReader& file, std::optional<io::TextEncoding> forced);

}  // namespace quillo::postprocess
