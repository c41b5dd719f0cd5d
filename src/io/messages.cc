#include "io/messages.h"

#include <algorithm>
#include <string>

namespace quillo::io {

void printMessage(const platform::Console& console, std::string_view text) {
  std::string bytes(text.substr(0, kMessageCapacity));
  bytes.append("\n\r");
  bytes.resize(std::min(bytes.size(), kMessageCapacity));
  platform::writeError(console, bytes);
}

}  // namespace quillo::io
