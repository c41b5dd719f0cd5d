/*
 * Builds a console message in a local buffer, capped twice, so overlong text loses its line end
 * first.
 */
#include "driver/messages.h"

#include <string>

namespace quillo::driver {

void printMessage(const platform::Console& console, std::string_view text) {
  std::string bytes(text.substr(0, 255));
  bytes.append("\n\r");
  bytes.resize(std::min<std::size_t>(bytes.size(), 255));
  platform::writeError(console, bytes);
}

}  // namespace quillo::driver
