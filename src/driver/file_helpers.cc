#include "driver/file_helpers.h"

#include <algorithm>

#include "driver/messages.h"

namespace quillo::driver {
namespace {

// "ファイルが読み込みで開けませんでした。"
constexpr std::string_view kCannotRead = "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "ファイルが書き込みで開けませんでした。"
constexpr std::string_view kCannotWrite = "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";

bool holds(const std::vector<platform::FileIdentity>& files, const platform::FileIdentity& id) {
  return std::find(files.begin(), files.end(), id) != files.end();
}

bool openReading(Program& program, TextFile& file, const std::string& dosName,
                 const std::string& hostPath) {
  if (hostPath.empty()) return false;
  auto opened = platform::openHostRead(hostPath, dosName);
  if (!opened) return false;
  auto id = platform::identityOf(*opened);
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
  if (openReading(program, file, dosName, hostPath)) return true;
  printMessage(program.console, std::string(kCannotRead) + dosName);
  return false;
}

bool openForReadQuiet(Program& program, TextFile& file, const std::string& dosName,
                      const std::string& hostPath) {
  return openReading(program, file, dosName, hostPath);
}

bool openForWrite(Program& program, TextFile& file, const std::string& dosName,
                  const std::string& hostPath) {
  auto existing = platform::identityOfPath(hostPath);
  bool clash = existing && (holds(program.readFiles, *existing) || holds(program.writtenFiles, *existing));
  std::optional<platform::HostFile> created;
  if (!clash) created = platform::createHostFile(hostPath, dosName);
  if (!created) {
    printMessage(program.console, std::string(kCannotWrite) + dosName);
    return false;
  }
  file = TextFile{};
  file.file = std::move(*created);
  file.hostPath = hostPath;
  file.forWriting = true;
  file.block = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  if (auto id = platform::identityOf(file.file)) program.writtenFiles.push_back(*id);
  return true;
}

void deleteIfEmpty(const std::string& hostPath, const std::string& dosName) {
  auto size = platform::sizeOfPath(hostPath);
  if (size && *size == 0) platform::deleteHostFile(hostPath, dosName);
}

}  // namespace quillo::driver
