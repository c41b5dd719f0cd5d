// Console messages: each is its Shift-JIS bytes followed by LF and CR, at
// most 255 bytes in all, written to standard error in one write.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace quillo::driver {

void printMessage(const platform::Console& console, std::string_view text);

}  // namespace quillo::driver
