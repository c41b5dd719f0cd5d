/*
 * Opens a run's text files and keeps it from reading what it writes or replacing what it reads.
 * Successful opens record the file's identity in the session when one can be had, and later opens
 * are checked against those records, so of two clashing opens the later one fails. The forms for
 * reading share one helper and differ in the kinds of file they accept and in whether they print a
 * message.
 */
#include "io/session.h"

#include <algorithm>
#include <cerrno>

#include "io/messages.h"
#include "platform/host_env.h"
#include "platform/replacement_file.h"

namespace quillo::io {
namespace {

template <typename T>
bool holds(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

Opened openReading(Session& session, TextReader& file, const platform::FileName& name,
                   platform::ReadKind kind) {
  if (name.host.empty()) return {ENOENT};
  int error = 0;
  auto opened = platform::openHostRead(name, kind, &error);
  if (!opened) return {error};
  auto id = platform::identityOf(*opened);
  // The identity comes from the open file, not its name, so an output reached by another name is
  // refused too. The return comes before `file` is assigned, which leaves the caller's reader as
  // it was.
  if (id && holds(session.writtenFiles, *id)) return {kOpenRunsOwnFile};
  file = TextReader(std::move(*opened));
  if (id) session.readFiles.push_back(*id);
  return {};
}

// Two host names of one DOS file: equal but for the case of ASCII letters
// (a UTF-8 character holds no ASCII byte).
bool sameDosName(std::string_view a, std::string_view b) {
  // Given both ends, std::equal is false for names of different length. OUT.TXT matches out.txt;
  // bytes outside ASCII must be the same.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

Session makeSession(const platform::Console& console, std::string workingDirectory) {
  prepareOutOfMemory();
  Session session;
  session.console = console;
  if (workingDirectory.empty()) {
    session.workingDirectoryError = ENOENT;
  } else {
    // Must come before the move below, which empties the string.
    session.drives.currentDirectories['C'] = platform::dosCurrentDirectory(workingDirectory);
  }
  session.workingDirectory = std::move(workingDirectory);
  return session;
}

Opened openForRead(Session& session, TextReader& file, const platform::FileName& name) {
  Opened opened = openReading(session, file, name, platform::ReadKind::AnyButDirectory);
  if (!opened) say(session.console, kCannotOpenForReading, {dosArg(name.dos)});
  return opened;
}

Opened openForReadQuiet(Session& session, TextReader& file, const platform::FileName& name) {
  return openReading(session, file, name, platform::ReadKind::AnyButDirectory);
}

Opened openRegularQuiet(Session& session, TextReader& file, const platform::FileName& name) {
  return openReading(session, file, name, platform::ReadKind::RegularOnly);
}

bool openForWrite(Session& session, TextWriter& file, const platform::FileName& name) {
  const std::string& hostPath = name.host;
  // The file this output would take the place of. When there is none, only the name checks can
  // find a clash.
  auto existing = platform::entryIdentityOfPath(hostPath);
  // Outputs whose names differ only in letter case would be one file on
  // DOS: the later one cannot be opened, whether or not such a file exists.
  bool sameName = std::any_of(session.outputPaths.begin(), session.outputPaths.end(),
                              [&](const std::string& p) { return sameDosName(p, hostPath); });
  bool clash = hostPath.empty() || sameName ||
               (existing && (holds(session.readFiles, *existing) || holds(session.writtenFiles, *existing)));
  std::optional<platform::HostFile> created;
  if (!clash) created = platform::createReplacement(name);
  if (!created) {
    say(session.console, kCannotOpenForWriting, {dosArg(name.dos)});
    return false;
  }
  auto id = platform::identityOf(*created);
  file = TextWriter(std::move(*created));
  session.outputPaths.push_back(hostPath);
  // Both the replaced file and the new one are recorded, so a later read of either fails with
  // kOpenRunsOwnFile.
  if (existing) session.writtenFiles.push_back(*existing);
  if (id) session.writtenFiles.push_back(*id);
  return true;
}

void removeFile(const platform::FileName& name) { platform::deleteHostFile(name); }

}  // namespace quillo::io
