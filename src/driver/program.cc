/*
 * Builds the state of one run from its parameters and turns the run's outcome into an exit status.
 * Both ways of making a Program end in programWith, which fills in the parameters and creates the
 * session. The run then parses the command line before it looks at the mode, and passes the same
 * session, files and settings on to the chosen mode. Failures arrive as exceptions and are mapped
 * to exit codes in one function, after which the pending error output is flushed.
 */
#include "driver/program.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "driver/command_line.h"
#include "driver/reflow.h"
#include "io/messages.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "platform/host_env.h"
#include "platform/io_failure.h"
#include "platform/language.h"
#include "postprocess/postprocess.h"
#include "preprocess/preprocess.h"

namespace quillo::driver {
namespace {

// The one report of a failure that ends the run: the operation, the file
// (in DOS form, as messages name files) and the system's reason.
void report(const Program& program, const platform::IoFailure& failure, int error) {
  struct Operation {
    std::string_view name;
    std::string_view message;
  };
  // TRANSLATORS: each: the file's name, then the system's reason.
  static constexpr Operation kOperations[] = {
      {"read", N_("quillo: %s を読み込めません: %s")},
      {"write", N_("quillo: %s に書き込めません: %s")},
      {"close", N_("quillo: %s を閉じられません: %s")},
      {"delete", N_("quillo: %s を削除できません: %s")},
      {"link", N_("quillo: %s をリンクできません: %s")},
      {"rename", N_("quillo: %s の名前を変えられません: %s")},
  };
  // An operation that the table does not list is reported with the "read" message.
  std::string_view message = kOperations[0].message;
  for (const Operation& o : kOperations) {
    if (o.name == failure.operation) message = o.message;
  }
  io::say(program.session.console, message, {io::dosArg(failure.file), {platform::systemReason(error)}});
}

}  // namespace

namespace {

Program programWith(std::vector<platform::FileName> params, const platform::Console& console,
                    std::string workingDirectory) {
  Program program;
  program.params = std::move(params);
  // Keeps params[0] present even when the caller passes no parameters at all.
  if (program.params.empty()) program.params.emplace_back();
  program.session = io::makeSession(console, std::move(workingDirectory));
  return program;
}

}  // namespace

Program makeProgram(const std::vector<std::string>& params, platform::Console console,
                    std::string workingDirectory, const std::vector<std::string>& hostParams) {
  std::vector<platform::FileName> given;
  // Host forms count only when there is one for each parameter: with three parameters and two host
  // forms, all three are converted from their DOS form.
  bool hosted = hostParams.size() == params.size();
  for (std::size_t i = 0; i < params.size(); ++i) {
    given.emplace_back(params[i], hosted ? hostParams[i] : platform::dosToHost(params[i]));
  }
  return programWith(std::move(given), console, std::move(workingDirectory));
}

Program programForThisProcess(int argc, char** argv) {
  std::string self = platform::hostProgramPath();
  std::vector<platform::FileName> params{{platform::dosProgramPath(self), self}};
  for (platform::FileName& arg : platform::givenArguments(argc, argv)) params.push_back(std::move(arg));
  std::optional<std::string> cwd = platform::hostWorkingDirectory();
  // Saved at once, since the calls that build the Program may overwrite errno; it is used only if
  // the lookup failed.
  int cwdError = errno;
  Program program = programWith(std::move(params), platform::processConsole(), cwd ? *cwd : std::string());
  if (!cwd) program.session.workingDirectoryError = cwdError;
  return program;
}

namespace {

// The run itself, and every failure that ends it mapped to its code.
ExitCode run(Program& program) {
  try {
    parseCommandLine(program);
    bool completed = program.mode == ProcessingMode::Preprocessing
                         ? preprocess::preprocess(program.session, program.files, program.settings)
                     : program.mode == ProcessingMode::Postprocessing
                         ? postprocess::postprocess(program.session, program.files, program.settings)
                         : reflow(program);
    // A mode that could not open its files did nothing: not a success.
    if (!completed) return ExitCode::Files;
    // Reports change the exit code only under strict, and only for a completed run; files that did
    // not open take precedence.
    return program.strict && program.session.reports > 0 ? ExitCode::Strict : ExitCode::Ok;
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const platform::IoFailure& failure) {
    // A failure that carries no error number counts as EIO, so both the message and the exit code
    // have a reason to work from.
    int error = failure.error != 0 ? failure.error : EIO;
    // Composing the report may itself run out of memory, and the handlers below do not catch what
    // is thrown inside this one. The exit code still comes from the I/O failure.
    try {
      report(program, failure, error);
    } catch (const std::bad_alloc&) {
      io::printOutOfMemory(program.session.console);
    }
    return ioFailureCode(error);
  } catch (const std::bad_alloc&) {
    io::printOutOfMemory(program.session.console);
    return ExitCode::Memory;
  }
}

}  // namespace

int runProgram(Program& program) {
  int status = exitStatus(run(program));
  platform::flushErrors();  // every message of the run is out when it ends
  return status;
}

}  // namespace quillo::driver
