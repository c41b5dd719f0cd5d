// URLs and mail addresses, which filling can keep whole. A URL begins with
// "http://", "https://", "ftp://", "mailto:" or "www." (any letter case)
// where no letter or digit stands before it, and runs to the first blank,
// control or non-ASCII byte, or to a closing bracket it did not open; "."
// "," ";" ":" "!" "?" "'" at its end belong to the sentence. A mail
// address is letters, digits and "._%+-", "@", and a domain with a dot.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/char_model.h"

namespace quillo::text {

struct UrlSpan {
  std::size_t start = std::string_view::npos;  // npos: none
  std::size_t end = std::string_view::npos;
};

// The first URL or address that begins at or after `from`, a character
// boundary of `line`: `from` is the line's start, the end of a URL or
// address the search found before, or a point after a character that
// ends every search's run (endsUrlRuns), so that the search goes on from
// there as from the line's start.
UrlSpan nextUrlSpan(std::string_view line, std::size_t from, const CharModel& model);

// Whether a character beginning with `first` ends every URL and every run
// of an address's bytes: one past ASCII, a blank, a control, '<', '>' or
// '"'. A search may begin after it (a line read in pieces drops what is
// before such a point).
[[nodiscard]] inline bool endsUrlRuns(unsigned char first) {
  return first >= 0x80 || first <= 0x20 || first == '<' || first == '>' || first == '"';
}

// The last character start q in (from, before] (from a character's start)
// after a character that endsUrlRuns; npos for none.
[[nodiscard]] std::size_t lastUrlSearchStart(std::string_view line, const CharModel& model, std::size_t from,
                                             std::size_t before);

}  // namespace quillo::text
