#include "io/run_streams.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "io/messages.h"

namespace quillo::io {

bool openRunInput(Session& session, TextReader& file, const RunFiles& files) {
  if (files.piped) {
    // The reflow's own text, checked as it was read.
    file = TextReader(files.piped->pull, files.piped->context, true);
    return true;
  }
  if (!readsStandardInput(files)) {
    platform::FileName input = inputFileOf(files.input);
    if (!files.filter) return bool(openForRead(session, file, input));
    // A filter speaks as the tools around it: the name as given, and why.
    if (Opened opened = openForReadQuiet(session, file, input); !opened) {
      say(session.console, kCannotOpen, {{files.reportName}, {reasonText(opened.error)}});
      return false;
    }
    // A filter reads every byte: Ctrl-Z ended a DOS text, not a mail.
    file.setCtrlZEnds(false);
    return true;
  }
  auto opened = platform::openStandardStream(session.console.inFd, "<stdin>");
  if (!opened) {
    say(session.console, kCannotOpen, {{"<stdin>"}, {reasonText(errno)}});
    return false;
  }
  auto id = platform::identityOf(*opened);
  file = TextReader(std::move(*opened));
  file.setCtrlZEnds(false);
  // Its bytes are being read as the input: an include of it is refused.
  if (id) {
    session.readFiles.push_back(*id);
    session.writtenFiles.push_back(*id);
  }
  return true;
}

bool openRunOutput(Session& session, TextWriter& file, const RunFiles& files) {
  if (!files.filter) return openForWrite(session, file, files.output);
  auto opened = platform::openStandardStream(session.console.outFd, "<stdout>");
  int why = errno;
  auto id = opened ? platform::identityOf(*opened) : std::nullopt;
  // "quillo --post a.mpp >> a.mpp" would read its own output without end.
  bool ownInput =
      id && platform::isRegularFile(*opened) &&
      std::find(session.readFiles.begin(), session.readFiles.end(), *id) != session.readFiles.end();
  if (!opened || ownInput) {
    say(session.console, kCannotOpen, {{"<stdout>"}, {reasonText(ownInput ? kOpenIsTheInput : why)}});
    return false;
  }
  file = TextWriter(std::move(*opened));
  if (id) session.writtenFiles.push_back(*id);
  return true;
}

}  // namespace quillo::io
