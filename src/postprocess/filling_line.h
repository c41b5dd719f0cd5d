// The line a filler is building: its beginning (the prefix, as a view of
// the prefix given, until anything must be added to it), then the input's
// bytes placed after it as they stand, held as a view of the input for as
// long as they follow one another there. Most lines are a prefix and one
// stretch of their input: they reach the writer without being copied
// first. The views are valid while what they view is; materialize()
// copies the line into the scratch, before the input goes or the scratch
// must hold the whole line. A line begun in the scratch by an earlier
// filler goes on there.
//
//   std::string scratch;
//   FillingLine line(scratch);
//   line.reset("> ");
//   line.place(input.substr(0, 10));   // a view of the input
//   line.place(input.substr(10, 4));   // the same view, longer
//   line.trimRight();
//   sink(line.head(), line.tail());    // "> " and the 14 bytes
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/strings.h"

namespace quillo::postprocess {

class FillingLine {
 public:
  explicit FillingLine(std::string& scratch) : text_(scratch) {}

  // The line is head() followed by tail().
  [[nodiscard]] std::string_view head() const { return inScratch_ ? std::string_view(text_) : start_; }
  [[nodiscard]] std::string_view tail() const { return view_; }
  [[nodiscard]] std::size_t size() const { return head().size() + view_.size(); }

  // Begins the line again as `text`, which must outlive the line's use of it.
  void reset(std::string_view text) {
    view_ = {};
    start_ = text;
    inScratch_ = false;
  }

  // Puts bytes of the input on the line as they are.
  void place(std::string_view bytes) {
    if (view_.data() != nullptr) {
      if (bytes.data() == view_.data() + view_.size()) {
        view_ = std::string_view(view_.data(), view_.size() + bytes.size());
        return;
      }
      materialize();
    }
    view_ = bytes;
  }

  // The whole line in the scratch, for what appends other bytes to it.
  std::string& materialized() {
    materialize();
    return text_;
  }

  void materialize() {
    if (!inScratch_) {
      text_.assign(start_);
      inScratch_ = true;
    }
    if (view_.data() == nullptr) return;
    text_.append(view_);
    view_ = {};
  }

  // Cuts the line back to its first `size` bytes.
  void resize(std::size_t size) {
    const std::size_t begun = head().size();
    if (size > begun) {
      view_ = view_.substr(0, size - begun);
      return;
    }
    view_ = {};
    keepOfHead(size);
  }

  // The size of the line's first `size` bytes without the blanks they end in.
  [[nodiscard]] std::size_t trimmedSize(std::size_t size) const {
    const std::string_view begun = head();
    if (size > begun.size()) {
      std::size_t kept = text::trimRight(view_.substr(0, size - begun.size())).size();
      if (kept != 0) return begun.size() + kept;
      size = begun.size();
    }
    return text::trimRight(begun.substr(0, size)).size();
  }

  // Drops the blanks the line ends in; how many bytes went.
  std::size_t trimRight() {
    const std::size_t before = size();
    if (!view_.empty()) {
      view_ = text::trimRight(view_);
      if (!view_.empty()) return before - size();
    }
    view_ = {};
    keepOfHead(text::trimRight(head()).size());
    return before - size();
  }

 private:
  // Cuts the beginning back to `size` bytes: the scratch, or the view of it.
  void keepOfHead(std::size_t size) {
    if (inScratch_) {
      text_.resize(size);
    } else {
      start_ = start_.substr(0, size);
    }
  }

  std::string& text_;
  bool inScratch_ = true;   // the beginning is the scratch's text, else start_
  std::string_view start_;  // the beginning reset() gave, while not in the scratch
  std::string_view view_;   // null while the line is its beginning alone
};

}  // namespace quillo::postprocess
