// format=flowed undone as RFC 3676 reads it, so that no guess is needed for
// a body that says where its lines were wrapped: a line's quote depth is
// the number of ">" it begins with, and one blank after them is
// space-stuffing, which goes; a line that then ends in a blank (but the
// signature separator "-- ") is flowed and goes on in the next line,
// without that blank when DelSp=yes. A flowed line followed by a line of
// another depth, or by none, ends its paragraph all the same.
//
//   FlowedUnwrapper unwrap(/*delSp=*/true);
//   std::vector<FlowedParagraph> done;
//   for (const Line& l : lines) unwrap.take(l.text, l.bad, l.number, done);
//   unwrap.finish(done);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillo::preprocess {

// A line as RFC 3676 reads it: its depth, whether a stuffing blank stood
// after the marks, and its content.
struct FlowedQuote {
  std::size_t depth = 0;
  bool stuffed = false;
  std::string_view text;
};
[[nodiscard]] FlowedQuote splitFlowed(std::string_view line);

struct FlowedParagraph {
  std::size_t depth = 0;
  bool stuffed = false;     // its first line had the stuffing blank
  std::string text;         // its lines' content, joined
  bool badBytes = false;    // one of its lines held bytes not valid in the text's encoding
  std::int64_t number = 0;  // its first line
};

class FlowedUnwrapper {
 public:
  explicit FlowedUnwrapper(bool delSp) : delSp_(delSp) {}

  // Takes the next line (without its line end) and appends to `done` the
  // paragraphs it completes: none, one, or two (one that a change of depth
  // ended, and this line's own).
  void take(std::string_view line, bool badBytes, std::int64_t number, std::vector<FlowedParagraph>& done);
  // Appends the paragraph still open, if any.
  void finish(std::vector<FlowedParagraph>& done);

 private:
  bool delSp_;
  bool open_ = false;
  FlowedParagraph current_;
};

}  // namespace quillo::preprocess
