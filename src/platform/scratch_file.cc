#include "platform/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/interrupt_cleanup.h"

namespace quillo::platform {

std::optional<HostFile> createScratchFile() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env != nullptr && env[0] == '/' ? env : "/tmp";
  HostFile f;
  f.dosName = "<scratch>";
  f.fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (f.fd < 0) {
    // No unnamed files here: a named one, unlinked at once.
    std::string name = dir + "/.quillo-scratch-XXXXXX";
    InterruptsBlocked blocked;
    f.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (f.fd < 0) return std::nullopt;
    ::unlink(name.c_str());
  }
  return f;
}

std::optional<HostFile> reopenScratch(const HostFile& file, const std::string& dosName) {
  // A duplicate shares the position: rewinding it rewinds both.
  int copy = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return std::nullopt;
  HostFile f;
  f.fd = copy;
  f.dosName = dosName;
  if (::lseek(copy, 0, SEEK_SET) != 0) return std::nullopt;
  return f;
}

}  // namespace quillo::platform
