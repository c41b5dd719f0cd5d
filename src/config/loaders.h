// The format-file loader (Japanese keys, '*' comments) and the ini-file
// loader (English keys, '[' lines skipped): defaults first, then the keys
// found in the file, then the extension check (which may end the program
// with exit code 2). A file that cannot be opened leaves the defaults,
// silently.
#pragma once

#include <string>

#include "config/key_value_file.h"

namespace quillo::driver {
struct Program;
}

namespace quillo::config {

void loadFormatFile(driver::Program& program, const ConfigName& name);
void loadIniFile(driver::Program& program, const ConfigName& name);

}  // namespace quillo::config
