// The format-file loader (Japanese keys, '*' comments) and the ini-file
// loader (English keys, '[' lines skipped): defaults first, then the keys
// found in the file, then the extension check (which may end the program
// with exit code 2). A file that cannot be opened leaves the defaults,
// silently.
#pragma once

#include <string>

namespace quillo::driver {
struct Program;
}

namespace quillo::config {

void loadFormatFile(driver::Program& program, const std::string& name);
void loadIniFile(driver::Program& program, const std::string& name);

}  // namespace quillo::config
