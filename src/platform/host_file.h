// Raw host files: open, create, read, write, close, delete, identity.
// The only place the program touches file descriptors. Opening and creating
// report failure to the caller; read, write, close and delete failures raise
// IoFailure (they end the program), carrying the DOS name for the report.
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

// An open host file; closes itself (without reporting) if still open.
struct HostFile {
  int fd = -1;
  std::string dosName;
  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();
  bool isOpen() const { return fd >= 0; }
};

// Opens for reading; a directory or anything unreadable gives nullopt.
std::optional<HostFile> openHostRead(const std::string& hostPath, const std::string& dosName);
// Creates or empties for writing.
std::optional<HostFile> createHostFile(const std::string& hostPath, const std::string& dosName);

// Reads up to n bytes; 0 at the end.
std::size_t readHost(HostFile& file, char* buffer, std::size_t n);
void writeHost(HostFile& file, const char* data, std::size_t n);
void closeHost(HostFile& file);

std::optional<FileIdentity> identityOf(const HostFile& file);
std::optional<FileIdentity> identityOfPath(const std::string& hostPath);
// Size of the file at hostPath, or nullopt when there is none.
std::optional<long long> sizeOfPath(const std::string& hostPath);
void deleteHostFile(const std::string& hostPath, const std::string& dosName);

}  // namespace quillo::platform
