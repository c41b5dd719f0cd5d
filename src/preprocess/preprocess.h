// Pre-processing: a received mail becomes a reply text. Each line loses its
// leading quote strings, and an "@~N" line (N = depth + 1) goes in front of
// it whenever its depth differs from that of the last "@~" line written; an
// empty line (after stripping) forgets the depth, so the next line always
// gets its own "@~" line. A line that (after stripping) begins with "@" and
// does not end with a blank or TAB gets one blank at its end, so that no
// line of a received mail can act as a directive of the reply text. One
// line in, one line out, plus the "@~" lines.
//
// With quote blanks (config::MailRules) the marks are counted loosely
// (quote_depth.h); with joining, the lines a sender wrapped become one line
// of the paragraph they came from (line_joining.h).
#pragma once

#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "io/run_files.h"
#include "io/session.h"

namespace quillo::preprocess {

// What a reflow needs of its pre-processing leg: the depth written as it
// is ("@~N", N = depth), and a record of the text it read.
struct ReflowTrace {
  std::vector<std::int64_t> origins;  // output line i + 1 came from input line origins[i]
  std::size_t quotedLines = 0;
  std::size_t spacedLines = 0;  // quoted lines with a blank after every mark
};

// Reads files.input and writes files.output. False when the input could not
// be opened or the output not created (the message has been printed).
bool preprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings,
                ReflowTrace* reflow = nullptr);

}  // namespace quillo::preprocess
