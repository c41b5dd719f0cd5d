// logProblem: the one way post-processing reports a problem in its input.
// The report line names the file and line that the run reports on (the
// main file, or an included one), the message and,
// for line-length problems, the output line; it goes to the error log (CR
// LF) and then to the console, or in a filter run to standard error alone,
// in the form editors read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "postprocess/post_run.h"

namespace quillo::postprocess {

// Reports the message `msgid` (messages.h) with the current input name and
// inputLine; -1: no output line.
void logProblem(PostRun& run, std::string_view msgid, std::int64_t outputLine = -1);
// The same for a text in the locale's language already, in UTF-8.
void logReport(PostRun& run, std::string_view text, std::int64_t outputLine = -1);

}  // namespace quillo::postprocess
