// The line a filler is building: a text in a scratch buffer (the prefix,
// and whatever had to be copied or expanded), then the input's bytes
// placed after it as they stand, held as a view of the input for as long
// as they follow one another there. Most lines are a prefix and one
// stretch of their input: they reach the writer without being copied
// first. The view is valid while the input is; materialize() copies it
// into the scratch, before the input goes or the scratch must hold the
// whole line.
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
  [[nodiscard]] std::string_view head() const { return text_; }
  [[nodiscard]] std::string_view tail() const { return view_; }
  [[nodiscard]] std::size_t size() const { return text_.size() + view_.size(); }

  // Begins the line again as `text`.
  void reset(std::string_view text) {
    view_ = {};
    text_.assign(text);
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
    if (view_.data() == nullptr) return;
    text_.append(view_);
    view_ = {};
  }

  // Cuts the line back to its first `size` bytes.
  void resize(std::size_t size) {
    if (size > text_.size()) {
      view_ = view_.substr(0, size - text_.size());
      return;
    }
    view_ = {};
    text_.resize(size);
  }

  // The size of the line's first `size` bytes without the blanks they end in.
  [[nodiscard]] std::size_t trimmedSize(std::size_t size) const {
    if (size > text_.size()) {
      std::size_t kept = text::trimRight(view_.substr(0, size - text_.size())).size();
      if (kept != 0) return text_.size() + kept;
      size = text_.size();
    }
    return text::trimRight(std::string_view(text_).substr(0, size)).size();
  }

  // Drops the blanks the line ends in; how many bytes went.
  std::size_t trimRight() {
    const std::size_t before = size();
    if (!view_.empty()) {
      view_ = text::trimRight(view_);
      if (!view_.empty()) return before - size();
    }
    view_ = {};
    text_.resize(text::trimRight(text_).size());
    return before - size();
  }

 private:
  std::string& text_;
  std::string_view view_;  // null while the line is its scratch text alone
};

}  // namespace quillo::postprocess
