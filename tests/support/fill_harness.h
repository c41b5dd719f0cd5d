// The filler run on one line for a test: the lines it hands its sink, with
// the kinsoku lists `rs` and `re` (in `model`'s encoding) in force.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "postprocess/filler.h"

namespace quillo::testing {

std::vector<std::string> filledLines(std::string_view line, const postprocess::LinePrefixes& prefixes,
                                     const config::FormatSettings& format, std::string_view rs,
                                     std::string_view re, const text::CharModel& model,
                                     bool wholeUrls = false, bool unicodeBreaks = false);

// What the filler hands its sink, line by line: each line, its columns and
// " early" when a token did not fit; the fast ways or (not `fastPaths`)
// token by token.
std::vector<std::string> handedLines(std::string_view line, const postprocess::LinePrefixes& prefixes,
                                     const config::FormatSettings& format, postprocess::KinsokuTables& tables,
                                     bool wholeUrls, bool fastPaths, bool unicodeBreaks);

// The sink that handedLines records with (context: a vector of strings).
void recordHanded(void* context, std::string_view line, std::string_view more, std::size_t columns,
                  bool early);

}  // namespace quillo::testing
