#include "postprocess/postprocess.h"

#include "driver/file_helpers.h"
#include "platform/dos_names.h"
#include "postprocess/diagnostics.h"
#include "postprocess/dispatch.h"
#include "postprocess/messages.h"
#include "text/strings.h"

namespace quillo::postprocess {
namespace {

struct Sibling {
  std::string dosName;
  std::string hostPath;
};

Sibling siblingOf(const driver::InputPath& input, const std::string& extension) {
  return {input.directory + std::string(text::baseName(input.fileName)) + extension,
          platform::siblingPath(input.hostDirectory, platform::hostBaseName(input.hostFile), extension)};
}

}  // namespace

bool postprocess(driver::Program& program) {
  const driver::InputPath& input = program.inputPath;
  const config::ExtensionSettings& ext = program.settings.extensions;
  driver::TextFile in;
  if (!driver::openForRead(program, in, input.directory + input.fileName, input.hostFile)) {
    return false;
  }
  PostRun run(program);
  Sibling output = siblingOf(input, ext.PostFileOutExt);
  if (!driver::openForWrite(program, run.output, output.dosName, output.hostPath)) return false;
  Sibling errorLog = siblingOf(input, ext.ErrorFileOutExt);
  if (!driver::openForWrite(program, run.errorLog, errorLog.dosName, errorLog.hostPath)) return false;

  while (!driver::atEnd(in)) {
    run.line = driver::readLine(in, run.lineScratch);
    ++run.state.inputLine;
    dispatchLine(run);
  }
  if (run.state.nopMode) logProblem(run, kNopUnterminated);
  driver::closeFile(in);
  // Both outputs are complete before either replaces an earlier file; a log
  // that stayed empty replaces nothing and removes an earlier one.
  bool reported = !driver::isEmpty(run.errorLog);
  driver::closeFile(run.output);
  if (reported) {
    driver::closeFile(run.errorLog);
  } else {
    run.errorLog = driver::TextFile{};
  }
  driver::publishFile(run.output);
  if (reported) {
    driver::publishFile(run.errorLog);
  } else {
    driver::removeFile(errorLog.hostPath, errorLog.dosName);
  }
  return true;
}

}  // namespace quillo::postprocess
