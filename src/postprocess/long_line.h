// A line of the reply text longer than the reader's piece: carried out as
// a line of any length is (dispatch.h), holding only what is in flight.
// Inside an "@nop" block it is copied as it is read, and a text line is
// filled as it is read (fill_line.h); a line that may be a directive (its
// first byte "@") is read whole first.
#pragma once

#include <string>

#include "io/text_reader.h"
#include "postprocess/input_line.h"
#include "postprocess/post_run.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

// `first` is the line's first piece, not its last; `reported` as
// readInputPiece keeps it; `scratch` holds a line read whole.
void dispatchLongLine(PostRun& run, io::TextReader& file, const InputPiece& first, bool& reported,
                      std::string& scratch, Reporter& reporter);

}  // namespace quillo::postprocess
