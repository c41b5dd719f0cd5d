// Reading the lines of post-processing's input files (the reply text and
// its includes) in the run's encoding, each with whether it can be a
// directive at all: only when its first byte, as the file holds it, is "@".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/text_reader.h"
#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

struct InputLine {
  std::string_view text;    // without its line end; valid until the next read of its file
  bool beganWithAt = true;  // its first byte as written is "@", whatever its bytes decode to
};

// Reads the next line of `file` and reports, once for the line, bytes that
// were not valid in the file's encoding (they are kept as they are, or
// stand as the geta mark in Shift-JIS).
[[nodiscard]] InputLine readInputLine(PostRun& run, io::TextReader& file, std::string& scratch,
                                      Reporter& reporter);

// A piece of a line (io::readTextPiece), its bad bytes reported as
// readInputLine reports a line's: once for the line, `reported` saying
// across its pieces whether they have been.
struct InputPiece {
  std::string_view text;
  bool beganWithAt = true;  // the line's, told by its first piece
  bool ended = false;       // the line ends with it
};
// The first piece of the next line: the whole line, usually.
[[nodiscard]] InputPiece readInputStart(PostRun& run, io::TextReader& file, bool& reported,
                                        Reporter& reporter);
// The next piece of the line begun.
[[nodiscard]] InputPiece readInputPiece(PostRun& run, io::TextReader& file, bool& reported,
                                        Reporter& reporter);

// Prepares an included file for readInputLine: its encoding judged from its
// own bytes.
void settleIncludedInput(PostRun& run, io::TextReader& file);

}  // namespace quillo::postprocess
