/*
 * Writes a new version of a file beside the old one and puts it in place by a rename.
 * createReplacement opens a temporary in the target's directory, unnamed where possible;
 * sealReplacement gives an unnamed one a name and closes it; publishReplacement renames it over
 * the target. The order matters: sealing reports a failed close before the target is touched, and
 * publishing does nothing without a temporary name. Until published, the temporary belongs to the
 * HostFile, whose destructor removes it.
 */
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/dos_names.h"
#include "platform/faults.h"
#include "platform/interrupt_cleanup.h"
#include "platform/io_failure.h"

namespace quillo::platform {
namespace {

// A name no other file is likely to have: the process, the time and a count.
std::string temporaryName(const std::string& dir) {
  static unsigned long count = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long mix = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                           static_cast<unsigned long long>(now.tv_nsec) * 0xBF58476D1CE4E5B9ull ^
                           static_cast<unsigned long long>(now.tv_sec) ^ ++count;
  std::string name = dir + "/.quillo-";
  // Each letter takes 5 bits, so twelve use the low 60 of the 64 bits.
  for (int i = 0; i < 12; ++i, mix >>= 5) name.push_back("abcdefghijklmnopqrstuvwxyz234567"[mix & 31]);
  return name + ".tmp";
}

mode_t defaultMode() {
  // umask reports the old mask only while setting a new one, so it is put back at once; with 022
  // the result is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int openUnnamed(const std::string& dir) {
  if (forceNamedTemporaries()) return -1;
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // Without /proc the file could never be given a name.
  if (fd >= 0 && ::access(procPath(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<HostFile> createReplacement(const FileName& name) {
  const std::string& finalPath = name.host;
  if (injectFault(FaultOp::Create)) return std::nullopt;
  struct stat st;
  bool exists = ::lstat(finalPath.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return std::nullopt;
  if (exists && S_ISDIR(st.st_mode)) return std::nullopt;
  // A regular file's permissions carry over; a symlink, which lstat does not follow, gets the
  // default mode.
  mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 0777) : defaultMode();
  std::string dir = hostDirName(finalPath);
  HostFile f;
  f.dosName = name.dos;
  f.finalPath = finalPath;
  f.fd = openUnnamed(dir);
  // Runs only when no unnamed file was had, and ends at the first success; a name already taken
  // leads to a new one.
  for (int attempt = 0; f.fd < 0 && attempt < 100; ++attempt) {
    InterruptsBlocked blocked;
    std::string temp = temporaryName(dir);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    f.fd = fd;
    f.tempPath = std::move(temp);
    f.cleanupSlot = registerTemporary(f.tempPath);
  }
  if (f.fd < 0) return std::nullopt;
  ::fchmod(f.fd, mode);
  return f;
}

void sealReplacement(HostFile& file) {
  if (file.fd < 0) return;
  if (file.finalPath.empty()) return closeHost(file);  // a stream: nothing to name
  // linkat will not replace an existing name, so the file gets a temporary one first and a rename
  // can then move it over the target.
  if (file.tempPath.empty()) {
    std::string dir = hostDirName(file.finalPath);
    std::string source = procPath(file.fd);
    for (int attempt = 0;; ++attempt) {
      if (injectFault(FaultOp::Link)) throw IoFailure{"link", file.dosName, errno};
      InterruptsBlocked blocked;
      std::string temp = temporaryName(dir);
      if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        file.tempPath = std::move(temp);
        file.cleanupSlot = registerTemporary(file.tempPath);
        break;
      }
      if (errno != EEXIST || attempt == 100) throw IoFailure{"link", file.dosName, errno};
    }
  }
  // If closing fails, tempPath is still set, so the destructor removes the temporary and the
  // target stays as it was.
  closeHost(file);
}

void publishReplacement(HostFile& file) {
  if (file.tempPath.empty()) return;
  if (injectFault(FaultOp::Rename)) throw IoFailure{"rename", file.dosName, errno};
  InterruptsBlocked blocked;
  if (::rename(file.tempPath.c_str(), file.finalPath.c_str()) != 0) {
    throw IoFailure{"rename", file.dosName, errno};
  }
  file.tempPath.clear();
  unregisterTemporary(std::exchange(file.cleanupSlot, -1));
}

}  // namespace quillo::platform
