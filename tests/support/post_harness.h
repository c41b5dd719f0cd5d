// Post-processing of a small reply text, in-process, in a fresh directory
// with optional extra files, with the formatting settings adjusted first.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "config/settings.h"

namespace quillo::testing {

struct PostResult {
  bool completed = false;
  std::string output;    // reply.txt
  std::string errorLog;  // reply.err, empty when it was deleted
  bool errorLogKept = false;
  std::string console;  // standard error
};

using Tweak = std::function<void(config::FormatSettings&)>;

// `files` are written beside reply.mpp first (name → bytes). The tweak
// applies to the configured settings, which "org" restores.
PostResult postprocessText(const std::string& reply, const Tweak& tweak = {},
                           const std::map<std::string, std::string>& files = {});

// rp 20, rpa 6, rpm 6: the settings of the filling examples.
void narrow(config::FormatSettings& f);

}  // namespace quillo::testing
