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
// boundary of `line`.
UrlSpan nextUrlSpan(std::string_view line, std::size_t from, const CharModel& model);

}  // namespace quillo::text
