// Joining the lines a sender wrapped into the paragraph they came from. A
// line joins the next when both are at the same depth and not empty, the
// first is at least the widest line at that depth less 10 columns (or the
// next line's first word would not have fitted behind it within the
// widest), and the next does not begin with a blank, a TAB, "@", "|", a
// list marker (・ ● ○ ■ ※ - * +, or a number followed by "." or ")") or a
// signature separator, or a field's label ("日時：", "Date: ").
// Only lines of at most 80 columns count as the widest (no sender wraps
// wider), and a depth whose widest line is under 40 columns was not
// wrapped at all. A line holding a TAB never joins, and nothing joins
// after a signature separator until the depth changes. A line too long to
// be looked at whole is judged by the part at hand (its start, to join it
// to the line before; its end, to join the next to it) and by whether a
// TAB stands anywhere in it; it is wider than any sender wraps.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "text/char_model.h"

namespace quillo::preprocess {

inline constexpr std::size_t kWidestWrap = 80;
// The columns a line too long to be looked at whole counts.
inline constexpr std::size_t kLongLineColumns = kWidestWrap + 1;

struct WrapWidths {
  std::unordered_map<std::size_t, std::size_t> widest;  // by depth
};

// Takes a line of the mail into the widths: its depth and the columns of
// the whole line.
void noteWidth(WrapWidths& widths, std::size_t depth, std::size_t columns);

// One line as joining sees it: its depth, its text after the quote marks
// and the columns of the whole line. Of a line too long to be looked at
// whole (`partial`), `text` is the part at hand, and `tabElsewhere` says
// that a TAB stands in the rest.
struct JoinLine {
  std::size_t depth;
  std::string_view text;
  std::size_t columns;
  bool partial = false;
  bool tabElsewhere = false;
};

bool joins(const WrapWidths& widths, const JoinLine& first, const JoinLine& next,
           const text::CharModel& model);

// A quote that a later mailer wrapped again at a narrower column comes as a
// comb: lines near the widest, each followed by a tail of a few characters
// (at most a third of the widest) that ends it. A tail that stops in the
// middle of a sentence goes on into the next line; from then on every tail
// of the paragraph goes on, so that the paragraph is joined whole.
struct CombState {
  bool lastIsTail = false;  // the last line joined was a tail after a long line
  bool inComb = false;      // the paragraph is known to be a comb
};

// Whether `next` goes on from `first` as from a comb's tail.
bool joinsComb(const WrapWidths& widths, const CombState& comb, const JoinLine& first, const JoinLine& next,
               const text::CharModel& model);

// Takes the outcome for `next` (joined to `first`, by the comb rule or not)
// into the state.
void noteJoin(CombState& comb, const WrapWidths& widths, const JoinLine& first, const JoinLine& next,
              bool joined, bool byComb);

// "-- " (or "--"), the line a signature starts after.
inline bool isSignatureSeparator(std::string_view text) { return text == "-- " || text == "--"; }

// What goes between a line and the next one joined to it: one blank
// between two narrow characters (an English sentence) and beside a URL or
// mail address, nothing where either is wide or after a blank.
std::string_view seamBetween(std::string_view line, std::string_view next, const text::CharModel& model);

}  // namespace quillo::preprocess
