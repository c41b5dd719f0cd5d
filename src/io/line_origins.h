// The lines of a text that one part of a run writes and another reads as
// it is written (a reflow's reply text): which input line each came from,
// for reports. Only the lines not yet read are kept, so that memory stays
// bounded however long the text.
//
//   io::LineOrigins origins;
//   origins.add(7);                    // text line 1 came from input line 7
//   origins.originOf(1);               // 7
//   origins.forgetBefore(2);           // line 1 is done with
#pragma once

#include <cstdint>
#include <deque>

namespace quillo::io {

class LineOrigins {
 public:
  // The next text line came from input line `origin`.
  void add(std::int64_t origin) { origins_.push_back(origin); }

  // The input line text line `line` (from 1) came from; `line` itself when
  // it is not known (forgotten, or not written yet).
  [[nodiscard]] std::int64_t originOf(std::int64_t line) const {
    if (line < first_ || line - first_ >= static_cast<std::int64_t>(origins_.size())) return line;
    return origins_[static_cast<std::size_t>(line - first_)];
  }

  // The lines before `line` will not be asked about again.
  void forgetBefore(std::int64_t line) {
    while (first_ < line && !origins_.empty()) {
      origins_.pop_front();
      ++first_;
    }
  }

 private:
  std::deque<std::int64_t> origins_;
  std::int64_t first_ = 1;  // the text line origins_.front() belongs to
};

}  // namespace quillo::io
