// Raw host files: open, read, write, close, delete, identity. With
// replacement_file.h the only place the program touches file descriptors.
// Opening reports failure to the caller; read, write, close and delete
// failures raise IoFailure (they end the program), carrying the DOS name for
// the report.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace quillo::platform {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// An open host file; closes itself (without reporting) if still open, and
// removes the named temporary it still owns (see replacement_file.h).
struct HostFile {
  int fd = -1;
  std::string dosName;
  std::string finalPath;  // a replacement: the name it takes when published
  std::string tempPath;   // a replacement's named temporary, until published
  int cleanupSlot = -1;   // tempPath's registration for interrupts
  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();
  bool isOpen() const { return fd >= 0; }
};

enum class ReadKind { AnyButDirectory, RegularOnly };

// Opens for reading; a directory or anything unreadable gives nullopt, and
// with RegularOnly also a device, FIFO or socket (never waited for).
std::optional<HostFile> openHostRead(const std::string& hostPath, const std::string& dosName,
                                     ReadKind kind = ReadKind::AnyButDirectory);

// Reads up to n bytes; 0 at the end.
std::size_t readHost(HostFile& file, char* buffer, std::size_t n);
// Moves the read position to `offset`; false when the file cannot seek (a pipe).
bool seekHost(HostFile& file, long long offset);
void writeHost(HostFile& file, const char* data, std::size_t n);
void closeHost(HostFile& file);

std::optional<FileIdentity> identityOf(const HostFile& file);
// The entry at hostPath itself (a symlink is not followed).
std::optional<FileIdentity> entryIdentityOfPath(const std::string& hostPath);
// Removes the entry; one that is already gone is success.
void deleteHostFile(const std::string& hostPath, const std::string& dosName);

}  // namespace quillo::platform
