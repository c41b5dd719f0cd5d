/*
 * Opens the text files of a run and keeps its inputs and outputs apart. Both read forms go through
 * one helper, which notes the identity of each file it opens in program.readFiles. Creating an
 * output checks that list as well as program.writtenFiles and program.outputPaths, then adds to
 * the latter two. The lists live in Program and grow with each success, so the order of openings
 * decides which later ones are refused.
 */
#include "driver/file_helpers.h"

#include <algorithm>

#include "driver/messages.h"
#include "platform/replacement_file.h"

namespace quillo::driver {
namespace {

// "ファイルが読み込みで開けませんでした。"
constexpr std::string_view kCannotRead = "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "ファイルが書き込みで開けませんでした。"
constexpr std::string_view kCannotWrite = "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";

// Linear search, used for file identities as well as for path strings.
template <typename T>
bool holds(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

bool openReading(Program& program, TextFile& file, const std::string& dosName,
                 const std::string& hostPath, platform::ReadKind kind) {
  if (hostPath.empty()) return false;
  auto opened = platform::openHostRead(hostPath, dosName, kind);
  if (!opened) return false;
  auto id = platform::identityOf(*opened);
  // The identity comes from the opened file, not its name, so another name for an output is caught
  // too. Without an identity the file is still opened, but goes unrecorded.
  if (id && holds(program.writtenFiles, *id)) return false;
  file = TextFile{};
  file.file = std::move(*opened);
  file.hostPath = hostPath;
  if (id) program.readFiles.push_back(*id);
  return true;
}

}  // namespace

bool openForRead(Program& program, TextFile& file, const std::string& dosName,
                 const std::string& hostPath) {
  if (openReading(program, file, dosName, hostPath, platform::ReadKind::AnyButDirectory)) return true;
  printMessage(program.console, std::string(kCannotRead) + dosName);
  return false;
}

bool openForReadQuiet(Program& program, TextFile& file, const std::string& dosName,
                      const std::string& hostPath, platform::ReadKind kind) {
  return openReading(program, file, dosName, hostPath, kind);
}

bool openForWrite(Program& program, TextFile& file, const std::string& dosName,
                  const std::string& hostPath) {
  auto existing = platform::entryIdentityOfPath(hostPath);
  // The path list catches a repeated output name even when nothing stands there yet; the
  // identities catch a file known under another name.
  bool clash = hostPath.empty() || holds(program.outputPaths, hostPath) ||
               (existing && (holds(program.readFiles, *existing) || holds(program.writtenFiles, *existing)));
  // Stays empty on a clash, so a refused name and a failed creation share one message and leave
  // `file` as it was.
  std::optional<platform::HostFile> created;
  if (!clash) created = platform::createReplacement(hostPath, dosName);
  if (!created) {
    printMessage(program.console, std::string(kCannotWrite) + dosName);
    return false;
  }
  file = TextFile{};
  file.file = std::move(*created);
  file.hostPath = hostPath;
  file.forWriting = true;
  file.block = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  program.outputPaths.push_back(hostPath);
  // Both the file being replaced and the new one are recorded, so openReading refuses either from
  // here on.
  if (existing) program.writtenFiles.push_back(*existing);
  if (auto id = platform::identityOf(file.file)) program.writtenFiles.push_back(*id);
  return true;
}

void removeFile(const std::string& hostPath, const std::string& dosName) {
  platform::deleteHostFile(hostPath, dosName);
}

}  // namespace quillo::driver
