/*
 * Wraps host descriptors in HostFile, which owns its descriptor and any named temporary and gives
 * both up in release, on destruction or when assigned over. Files opened by openHostRead or
 * openStandardStream then pass to the read, seek and scan functions, or to writeHost. closeHost is
 * the way to learn of a failed close, since release ignores the result. readHost and
 * writeDescriptor call flushErrors first, so that reports keep their place before later input and
 * output.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/console.h"
#include "platform/faults.h"
#include "platform/interrupt_cleanup.h"
#include "platform/io_failure.h"

namespace quillo::platform {

namespace {

void release(HostFile& f) {
  if (f.fd >= 0) ::close(std::exchange(f.fd, -1));
  if (!f.tempPath.empty()) {
    // The unlink and the freeing of the slot stay together, so an interrupt never finds a
    // registration whose name is already gone.
    InterruptsBlocked blocked;
    ::unlink(f.tempPath.c_str());
    unregisterTemporary(std::exchange(f.cleanupSlot, -1));
    f.tempPath.clear();
  }
}

}  // namespace

// tempPath is exchanged, not just moved: a moved-from string has no promised content, and a path
// left in `other` would make its destructor delete the file.
HostFile::HostFile(HostFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      dosName(std::move(other.dosName)),
      finalPath(std::move(other.finalPath)),
      tempPath(std::exchange(other.tempPath, {})),
      cleanupSlot(std::exchange(other.cleanupSlot, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // What this object held goes first; without the self test above, a self-assignment would close
    // and delete its own file.
    release(*this);
    fd = std::exchange(other.fd, -1);
    dosName = std::move(other.dosName);
    finalPath = std::move(other.finalPath);
    tempPath = std::exchange(other.tempPath, {});
    cleanupSlot = std::exchange(other.cleanupSlot, -1);
  }
  return *this;
}

HostFile::~HostFile() { release(*this); }

std::optional<HostFile> openHostRead(const FileName& name, ReadKind kind, int* error) {
  bool regularOnly = kind == ReadKind::RegularOnly;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  int fd = ::open(name.host.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  // The checks use the open descriptor rather than the path, so they concern the very file that
  // will be read.
  struct stat st;
  int why = 0;
  if (::fstat(fd, &st) != 0) {
    why = errno;
  } else if (S_ISDIR(st.st_mode)) {
    why = EISDIR;
  } else if (regularOnly && !S_ISREG(st.st_mode)) {
    why = kOpenNotRegular;
  }
  if (why != 0) {
    ::close(fd);
    if (error != nullptr) *error = why;
    return std::nullopt;
  }
  // O_NONBLOCK has served its purpose once the open is over; the other flags are kept.
  if (regularOnly) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  HostFile f;
  f.fd = fd;
  f.dosName = name.dos;
  return f;
}

std::optional<HostFile> openStandardStream(int fd, const std::string& dosName) {
  // The copy is numbered 3 or higher, never in a standard place, and shares its file position with
  // `fd`.
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return std::nullopt;
  struct stat st;
  int why = ::fstat(copy, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (why != 0) {
    ::close(copy);
    errno = why;
    return std::nullopt;
  }
  HostFile f;
  f.fd = copy;
  f.dosName = dosName;
  return f;
}

std::size_t readHost(HostFile& file, char* buffer, std::size_t n) {
  flushErrors();  // a filter reading a pipe shows what it found so far
  for (;;) {
    if (injectFault(FaultOp::Read)) throw IoFailure{"read", file.dosName, errno};
    ssize_t got = ::read(file.fd, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    throw IoFailure{"read", file.dosName, errno};
  }
}

bool seekHost(HostFile& file, long long offset) {
  return ::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::optional<long long> tellHost(HostFile& file) {
  off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<long long>(at);
}

bool scanMapped(HostFile& file, long long offset, bool (*take)(void*, std::string_view), void* context) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || offset < 0 || offset > st.st_size) return false;
  if (injectFault(FaultOp::Read)) throw IoFailure{"read", file.dosName, errno};
  constexpr long long kWindow = 4 << 20;  // a multiple of every page size
  const long long page = ::sysconf(_SC_PAGESIZE);
  for (long long at = offset; at < st.st_size;) {
    // mmap needs an offset on a page boundary. In a large file with 4096-byte pages and offset
    // 5000, start is 4096 and the view skips 904 bytes; the next round begins at 4198400, already
    // on a boundary.
    long long start = at - at % page;
    long long length = std::min<long long>(kWindow, st.st_size - start);
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                          file.fd, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
      // Only before the first block can the caller still fall back on another way of reading;
      // later, `take` already has bytes.
      if (at == offset) return false;
      throw IoFailure{"read", file.dosName, errno};
    }
    std::string_view bytes(static_cast<const char*>(mapped) + (at - start),
                           static_cast<std::size_t>(length - (at - start)));
    bool more = take(context, bytes);
    ::munmap(mapped, static_cast<std::size_t>(length));
    if (!more) return true;
    at = start + length;
  }
  take(context, {});
  return true;
}

void writeDescriptor(int fd, const char* data, std::size_t n, std::string_view dosName) {
  flushErrors();  // the reports on a text come before it
  while (n > 0) {
    if (injectFault(FaultOp::Write)) throw IoFailure{"write", std::string(dosName), errno};
    ssize_t put = ::write(fd, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw IoFailure{"write", std::string(dosName), errno};
    }
    // A write may take only part: of 1000 bytes with 600 taken, the loop goes on with the last
    // 400.
    data += put;
    n -= static_cast<std::size_t>(put);
  }
}

void writeHost(HostFile& file, const char* data, std::size_t n) {
  writeDescriptor(file.fd, data, n, file.dosName);
}

void closeHost(HostFile& file) {
  // The descriptor is given up before anything can throw, so release will not close it a second
  // time.
  int fd = std::exchange(file.fd, -1);
  if (fd < 0) return;
  bool injected = injectFault(FaultOp::Close);
  // An injected errno is saved here because the real close, still made, may overwrite it.
  int err = errno;
  int rc = ::close(fd);
  if (!injected) err = errno;
  if (injected || rc != 0) throw IoFailure{"close", file.dosName, err};
}

std::optional<FileIdentity> identityOf(const HostFile& file) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

bool isRegularFile(const HostFile& file) {
  struct stat st;
  return ::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileIdentity> entryIdentityOfPath(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

void deleteHostFile(const FileName& name) {
  if (injectFault(FaultOp::Delete)) throw IoFailure{"delete", name.dos, errno};
  // Gone already (another run removed it, say) is what was asked for.
  if (::unlink(name.host.c_str()) != 0 && errno != ENOENT) throw IoFailure{"delete", name.dos, errno};
}

}  // namespace quillo::platform
