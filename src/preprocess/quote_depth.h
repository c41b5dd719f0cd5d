// The quoting depth of a received line: the number of quote strings that
// stand back to back from its first byte. An empty quote string recognises
// nothing (depth 0). Loosely, as other mailers quote: the quote string
// without its trailing blanks, each mark followed by at most one blank,
// which goes with it ("> > x", ">> x" and "> >x" are all depth 2). A line
// that arrives in pieces is counted as it arrives (QuoteRun).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillo::preprocess {

// Returns the depth and leaves in `line` what follows the quote strings.
inline std::size_t quoteDepth(std::string_view& line, std::string_view refs) {
  std::size_t count = 0;
  if (refs.size() == 1) {  // the usual ">": a run of one byte
    while (count < line.size() && line[count] == refs[0]) ++count;
    line.remove_prefix(count);
  } else if (!refs.empty()) {
    while (line.size() >= refs.size() && line.substr(0, refs.size()) == refs) {
      line.remove_prefix(refs.size());
      ++count;
    }
  }
  return count;
}

struct LooseDepth {
  std::size_t depth = 0;
  std::size_t spaced = 0;  // marks followed by their blank
};

// Returns the depth and leaves in `line` what follows the marks and their
// blanks.
inline LooseDepth looseQuoteDepth(std::string_view& line, std::string_view refs) {
  std::string_view mark = refs.substr(0, refs.find_last_not_of(' ') + 1);
  LooseDepth d;
  if (mark.empty()) return d;
  while (line.substr(0, mark.size()) == mark) {
    line.remove_prefix(mark.size());
    ++d.depth;
    if (!line.empty() && line[0] == ' ') {
      line.remove_prefix(1);
      ++d.spaced;
    }
  }
  return d;
}

// The quote marks of a line that arrives in pieces, counted as quoteDepth
// or looseQuoteDepth counts them in the whole line: a mark cut between two
// pieces, or a loose mark whose blank may begin the next piece, waits for
// the next piece to tell.
//
//   QuoteRun run(">", /*loose=*/false);
//   run.take(">>", false);  // false: the marks may go on
//   run.take(">x", true);   // true: depth() 3, text() "x"
class QuoteRun {
 public:
  QuoteRun(std::string_view refs, bool loose) : refs_(refs), loose_(loose) {}

  // Takes the next piece (`last`: the line ends with it); true once the
  // marks have ended, and then text() is what follows them.
  bool take(std::string_view piece, bool last) {
    held_.append(piece);
    std::string_view rest = held_;
    std::string_view mark = loose_ ? refs_.substr(0, refs_.find_last_not_of(' ') + 1) : refs_;
    LooseDepth d;
    if (loose_) {
      d = looseQuoteDepth(rest, refs_);
    } else {
      d.depth = quoteDepth(rest, refs_);
    }
    bool mayGoOn = !last && rest.size() < mark.size() && mark.starts_with(rest);
    if (mayGoOn && loose_ && rest.empty() && d.depth > 0 && held_.back() != ' ') {
      // A mark at the very end: the next piece may begin with its blank.
      --d.depth;
      rest = std::string_view(held_).substr(held_.size() - mark.size());
    }
    depth_ += d.depth;
    spaced_ += d.spaced;
    held_.erase(0, held_.size() - rest.size());
    return !mayGoOn;
  }

  [[nodiscard]] std::size_t depth() const { return depth_; }
  // Marks followed by their blank (loosely).
  [[nodiscard]] std::size_t spaced() const { return spaced_; }
  // Once the marks have ended: the text after them in what was taken.
  [[nodiscard]] std::string_view text() const { return held_; }

 private:
  std::string_view refs_;
  bool loose_;
  std::string held_;  // taken and not yet counted
  std::size_t depth_ = 0;
  std::size_t spaced_ = 0;
};

}  // namespace quillo::preprocess
