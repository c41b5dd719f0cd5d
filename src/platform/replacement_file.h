// Output files that replace their name only when complete. A replacement is
// written to a new file in the directory of its final name (unnamed where
// the host allows, else under a temporary name); sealing gives it a name
// and closes it, publishing renames it over the final name in one step.
// Until then every earlier file of that name stays exactly as it was, and a
// failed, interrupted or abandoned run leaves no file of its own behind.
// A SIGKILL cannot be caught: between sealing and publishing it leaves the
// sealed file under its temporary name, and where unnamed files cannot be
// made, that name is the file's from its creation. A symlink at the final name is
// replaced, never followed; the new file takes the permission bits of the
// regular file it replaces.
#pragma once

#include <optional>
#include <string>

#include "platform/file_name.h"
#include "platform/host_file.h"

namespace quillo::platform {

// nullopt when the final name cannot take a file (a directory stands there,
// a component is missing, the directory refuses new files).
// `name.host` is the final name.
std::optional<HostFile> createReplacement(const FileName& name);

// After the last write: names and closes the file; failures raise IoFailure
// and leave nothing behind. A file that is no replacement (a standard
// stream) is only closed, and publishing it does nothing.
void sealReplacement(HostFile& file);

// Renames the sealed file over its final name; a failure raises IoFailure.
void publishReplacement(HostFile& file);

}  // namespace quillo::platform
