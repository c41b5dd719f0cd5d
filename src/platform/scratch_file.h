// Scratch files: unnamed files for the run's own use (a copy of a pipe that
// must be read twice, the text between the two passes of a reflow), in
// $TMPDIR or else /tmp. They have no name from the start, so nothing of
// them outlives the run, however it ends.
#pragma once

#include <optional>

#include "platform/host_file.h"

namespace quillo::platform {

// Open for reading and writing; nullopt when none can be made.
std::optional<HostFile> createScratchFile();

// Another descriptor of the same file, at its start, named `dosName` in
// reports.
std::optional<HostFile> reopenScratch(const HostFile& file, const std::string& dosName);

}  // namespace quillo::platform
