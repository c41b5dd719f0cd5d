// Raw host files: open, read, write, close, delete, identity. With
// replacement_file.h the only place the program opens, reads or writes
// files (the console writes its own descriptors through writeDescriptor).
// Opening reports failure to the caller; read, write, close and delete
// failures raise IoFailure (they end the program), carrying the DOS name for
// the report.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_name.h"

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

// Why openHostRead refused a device, FIFO or socket; its other failures
// leave errno's value (EISDIR for a directory).
inline constexpr int kOpenNotRegular = -1;

// Opens for reading; a directory or anything unreadable gives nullopt, and
// with RegularOnly also a device, FIFO or socket (never waited for). The
// reason goes to `error` when it is given.
std::optional<HostFile> openHostRead(const FileName& name, ReadKind kind = ReadKind::AnyButDirectory,
                                     int* error = nullptr);

// Standard input or output (`fd`) as a file of its own, named `dosName` in
// reports: closing it leaves the process's descriptor open. nullopt (errno
// set, EISDIR for a directory) when the descriptor cannot be had, or is a
// directory.
std::optional<HostFile> openStandardStream(int fd, const std::string& dosName);

// Reads up to n bytes; 0 at the end.
std::size_t readHost(HostFile& file, char* buffer, std::size_t n);
// Moves the read position to `offset`; false when the file cannot seek (a pipe).
bool seekHost(HostFile& file, long long offset);
// The read position; nullopt when the file cannot seek.
std::optional<long long> tellHost(HostFile& file);
void writeHost(HostFile& file, const char* data, std::size_t n);
// Writes all n bytes to the descriptor `fd`, going on after a signal; a
// failure raises IoFailure naming `dosName`. writeHost and the console's
// output both write through it.
void writeDescriptor(int fd, const char* data, std::size_t n, std::string_view dosName);

// Hands `take` the bytes of a regular file from `offset` to its end, a few
// megabytes at a time, mapped rather than copied (so that memory stays
// bounded), then an empty block for the end; `take` returns false to stop
// (and is not told of the end). Leaves the read position alone.
// False when the file cannot be mapped: then nothing was handed over.
bool scanMapped(HostFile& file, long long offset, bool (*take)(void* context, std::string_view bytes),
                void* context);
void closeHost(HostFile& file);

std::optional<FileIdentity> identityOf(const HostFile& file);
bool isRegularFile(const HostFile& file);
// The entry at hostPath itself (a symlink is not followed).
std::optional<FileIdentity> entryIdentityOfPath(const std::string& hostPath);
// Removes the entry; one that is already gone is success.
void deleteHostFile(const FileName& name);

}  // namespace quillo::platform
