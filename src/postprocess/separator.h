// Separator lines: one output line of a repeated character, optionally with
// a text set in at the centre ("c"), start ("t") or end ("b"), `cnt` columns
// wide with the indentation included. Widths below zero count as zero, so a
// line is exactly cnt bytes whenever the indentation and text leave room,
// and otherwise the indentation and the text alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "postprocess/post_run.h"
#include "postprocess/reporter.h"
#include "text/char_model.h"

namespace quillo::postprocess {

struct SeparatorRequest {
  char chr = '-';
  std::string str;
  char pos = 'c';
  std::int16_t cnt = 0;
};

// The line a request gives at `indent` blanks (before its line end); widths
// are columns of the model.
std::string separatorText(const SeparatorRequest& request, std::int64_t indent,
                          const text::CharModel& model = {});

void writeSeparator(PostRun& run, const SeparatorRequest& request, Reporter& reporter);

// "@sep(chr,str,pos,cnt)": checks the arguments, logging each problem, and
// writes the separator when there was none.
void parseSeparator(PostRun& run, std::string_view token, Reporter& reporter);

}  // namespace quillo::postprocess
