/*
 * Splits a line into marks, stuffing blank and content, and gathers flowed lines into one open
 * paragraph, which a fixed line, a change of depth or finish() closes.
 */
#include "preprocess/flowed.h"

namespace quillo::preprocess {

FlowedQuote splitFlowed(std::string_view line) {
  FlowedQuote q;
  while (q.depth < line.size() && line[q.depth] == '>') ++q.depth;
  line.remove_prefix(q.depth);
  q.stuffed = line.starts_with(' ');
  if (q.stuffed) line.remove_prefix(1);
  q.text = line;
  return q;
}

void FlowedUnwrapper::take(std::string_view line, bool badBytes, std::int64_t number,
                           std::vector<FlowedParagraph>& done) {
  FlowedQuote q = splitFlowed(line);
  bool flowed = q.text.ends_with(' ') && q.text != "-- ";
  if (open_ && q.depth != current_.depth) {
    done.push_back(std::move(current_));
    open_ = false;
  }
  if (!open_) {
    // Set anew whole, since the last paragraph was moved out and its badBytes must not carry over.
    current_ = FlowedParagraph{q.depth, q.stuffed, std::string(), false, number};
    open_ = true;
  }
  current_.badBytes = current_.badBytes || badBytes;
  std::string_view text = q.text;
  // Without DelSp the blank stays as the gap: "foo " and "bar" give "foo bar", with it "foobar".
  if (flowed && delSp_) text.remove_suffix(1);
  current_.text.append(text);
  if (!flowed) {
    done.push_back(std::move(current_));
    open_ = false;
  }
}

void FlowedUnwrapper::finish(std::vector<FlowedParagraph>& done) {
  if (open_) done.push_back(std::move(current_));
  open_ = false;
}

}  // namespace quillo::preprocess
