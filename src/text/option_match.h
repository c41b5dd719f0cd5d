// Matching a command-line parameter against a list of spellings, as the
// option tests of start-up do.
#pragma once

#include <string_view>

namespace quillo::text {

// Number (from 1) of the highest comma-separated alternative equal to s,
// byte for byte; 0 when none is. Alternatives are cut to 20 bytes.
unsigned matchOption(std::string_view alternatives, std::string_view s);

}  // namespace quillo::text
