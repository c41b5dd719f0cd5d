#include "postprocess/postprocess.h"

#include "io/run_streams.h"
#include "postprocess/dispatch.h"
#include "postprocess/input_line.h"
#include "postprocess/long_line.h"
#include "postprocess/messages.h"
#include "postprocess/output_line.h"
#include "postprocess/reporter.h"

namespace quillo::postprocess {

bool postprocess(io::Session& session, const io::RunFiles& files, const config::Settings& settings) {
  io::TextReader in;
  if (!io::openRunInput(session, in, files)) return false;
  io::TextEncoding encoding;
  if (files.piped) {
    // A reflow's own text, in its own encoding.
    io::settleEncoding(in, io::engineFor(files.piped->inputEncoding), std::nullopt);
    encoding = files.piped->inputEncoding;
  } else {
    encoding = config::settleRunInput(in, settings.text);
  }
  config::RunText text = config::runTextFor(settings, encoding, io::firstLineEnd(in));
  if (!files.filter) session.console.messagesUtf8 = text.model.isUtf8();
  PostRun run(session, files, text);
  Reporter reporter(session, files, text.model, &run.errorLog);
  if (!io::openRunOutput(session, run.output, files)) return false;
  if (!files.filter && !io::openForWrite(session, run.errorLog, files.errorLog)) {
    return false;
  }
  io::setTextEncoding(run.output, text.output, text.lineEnd);
  // The log is the run's own text: UTF-8 unless the run is Shift-JIS.
  io::setTextEncoding(run.errorLog, io::engineFor(encoding), text.lineEnd);

  std::string scratch;
  while (!io::atEnd(in)) {
    reporter.nextLine();
    bool reported = false;
    InputPiece first = readInputStart(run, in, reported, reporter);
    if (first.ended) {
      dispatchLine(run, InputLine{first.text, first.beganWithAt}, reporter);
    } else {
      dispatchLongLine(run, in, first, reported, scratch, reporter);
    }
  }
  if (run.state.nopMode) reporter.report(kNopUnterminated);
  io::closeFile(in);
  if (files.filter) {
    io::closeFile(run.output);
    return true;
  }

  // Both outputs are complete before either replaces an earlier file; a log
  // that stayed empty replaces nothing and removes an earlier one.
  bool reported = !io::isEmpty(run.errorLog);
  io::closeFile(run.output);
  if (reported) {
    io::closeFile(run.errorLog);
  } else {
    run.errorLog = io::TextWriter{};
  }
  io::publishFile(run.output);
  if (reported) {
    io::publishFile(run.errorLog);
  } else {
    io::removeFile(files.errorLog);
  }
  return true;
}

}  // namespace quillo::postprocess
