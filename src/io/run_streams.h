// A run's input and main output: the files it names, or, for a filter,
// standard input and standard output (a reflow's post-processing reads
// what its pre-processing writes). A filter's output is written as it
// goes (there is no earlier file to keep); the input may not be the very
// file standard output appends to, and no include may read either stream.
// Failures print the open message and return false: a file mode's as for
// any file, a filter's as "quillo: NAME: REASON".
#pragma once

#include "io/run_files.h"
#include "io/session.h"
#include "io/text_reader.h"
#include "io/text_writer.h"

namespace quillo::io {

bool openRunInput(Session& session, TextReader& file, const RunFiles& files);
bool openRunOutput(Session& session, TextWriter& file, const RunFiles& files);

}  // namespace quillo::io
