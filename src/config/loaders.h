// The format-file loader (Japanese keys, '*' comments) and the ini-file
// loader (English keys, '[' lines skipped): defaults first, then the keys
// found in the file. A file that cannot be opened leaves the defaults,
// silently (`found` says so). The caller decides what a clash of extensions means.
#pragma once

#include <string>

#include "config/key_value_file.h"
#include "config/settings.h"
#include "io/session.h"

namespace quillo::config {

struct LoadedSettings {
  Settings settings;
  ExtensionClash clash;
  bool found = false;  // the file was read
};

LoadedSettings loadFormatFile(io::Session& session, const platform::FileName& name);
LoadedSettings loadIniFile(io::Session& session, const platform::FileName& name);

}  // namespace quillo::config
