#include "io/run_streams.h"

#include <algorithm>
#include <string>

#include "io/messages.h"
#include "platform/scratch_file.h"

namespace quillo::io {

bool openRunInput(Session& session, TextReader& file, const RunFiles& files) {
  if (files.leg == RunFiles::Leg::FromScratch) {
    auto opened = platform::reopenScratch(*files.scratch, "<scratch>");
    if (!opened) return false;
    file = TextReader{};
    file.file = std::move(*opened);
    return true;
  }
  if (!readsStandardInput(files)) {
    FileName input = inputFileOf(files.input);
    return openForRead(session, file, input.dos, input.host);
  }
  auto opened = platform::openStandardStream(session.console.inFd, "<stdin>");
  if (!opened) {
    printMessage(session.console, std::string(kCannotOpenForReading) + "<stdin>");
    return false;
  }
  file = TextReader{};
  file.file = std::move(*opened);
  file.hostPath = "-";
  // Its bytes are being read as the input: an include of it is refused.
  if (auto id = platform::identityOf(file.file)) {
    session.readFiles.push_back(*id);
    session.writtenFiles.push_back(*id);
  }
  return true;
}

bool openRunOutput(Session& session, TextWriter& file, const RunFiles& files) {
  if (!files.filter) return openForWrite(session, file, files.output.dos, files.output.host);
  if (files.leg == RunFiles::Leg::IntoScratch) {
    auto opened = platform::reopenScratch(*files.scratch, "<scratch>");
    if (!opened) return false;
    file = TextWriter{};
    file.file = std::move(*opened);
    file.block = std::make_unique_for_overwrite<char[]>(kWriteBlock);
    return true;
  }
  auto opened = platform::openStandardStream(session.console.outFd, "<stdout>");
  auto id = opened ? platform::identityOf(*opened) : std::nullopt;
  // "quillo --post a.mpp >> a.mpp" would read its own output without end.
  bool ownInput =
      id && platform::isRegularFile(*opened) &&
      std::find(session.readFiles.begin(), session.readFiles.end(), *id) != session.readFiles.end();
  if (!opened || ownInput) {
    printMessage(session.console, std::string(kCannotOpenForWriting) + "<stdout>");
    return false;
  }
  file = TextWriter{};
  file.file = std::move(*opened);
  file.hostPath = "-";
  file.block = std::make_unique_for_overwrite<char[]>(kWriteBlock);
  if (id) session.writtenFiles.push_back(*id);
  return true;
}

bool makeRereadable(TextReader& file) {
  if (platform::tellHost(file.file)) return true;
  auto scratch = platform::createScratchFile();
  if (!scratch) return false;
  scratch->dosName = file.file.dosName;
  auto buffer = std::make_unique_for_overwrite<char[]>(kReadBlock);
  for (std::size_t got; (got = platform::readHost(file.file, buffer.get(), kReadBlock)) != 0;) {
    platform::writeHost(*scratch, buffer.get(), got);
  }
  if (!platform::seekHost(*scratch, 0)) return false;
  platform::closeHost(file.file);
  file.file = std::move(*scratch);
  return true;
}

}  // namespace quillo::io
