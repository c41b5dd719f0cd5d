/*
 * Runs the filler on one line and gathers what it hands its sink as strings. Both entry points
 * point a LineSink at a local result vector, so each line is recorded while fillText is still
 * running. filledLines builds its kinsoku tables from the two lists and keeps only the text, while
 * handedLines uses the caller's tables and records columns and the early mark as well.
 */
#include "support/fill_harness.h"

namespace quillo::testing {

std::vector<std::string> filledLines(std::string_view line, const postprocess::LinePrefixes& prefixes,
                                     const config::FormatSettings& format, std::string_view rs,
                                     std::string_view re, const text::CharModel& model, bool wholeUrls,
                                     bool unicodeBreaks) {
  postprocess::KinsokuTables tables;
  postprocess::useLists(tables, rs, re, model);
  postprocess::FillScratch scratch;
  std::vector<std::string> out;
  // A line arrives in two pieces, `line` and `more`, which are joined here. The lambda captures
  // nothing and reaches the vector through `context`.
  auto take = [](void* context, std::string_view text, std::string_view more, std::size_t, bool) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(std::string(text).append(more));
  };
  postprocess::fillText(line, prefixes, format, tables, scratch, postprocess::LineSink{&out, take}, wholeUrls,
                        unicodeBreaks);
  return out;
}

void recordHanded(void* context, std::string_view line, std::string_view more, std::size_t columns,
                  bool early) {
  // A line "ab" with `more` "c", 3 columns and `early` set is recorded as "abc 3 early".
  static_cast<std::vector<std::string>*>(context)->push_back(
      std::string(line).append(more) + " " + std::to_string(columns) + (early ? " early" : ""));
}

std::vector<std::string> handedLines(std::string_view line, const postprocess::LinePrefixes& prefixes,
                                     const config::FormatSettings& format, postprocess::KinsokuTables& tables,
                                     bool wholeUrls, bool fastPaths, bool unicodeBreaks) {
  postprocess::FillScratch scratch;
  scratch.fastPaths = fastPaths;
  std::vector<std::string> out;
  postprocess::fillText(line, prefixes, format, tables, scratch, postprocess::LineSink{&out, recordHanded},
                        wholeUrls, unicodeBreaks);
  return out;
}

}  // namespace quillo::testing
