#include "driver/command_line.h"

#include "driver/config_option.h"
#include "driver/long_options.h"
#include "driver/usage_text.h"
#include "io/messages.h"
#include "io/run_files.h"
#include "platform/language.h"
#include "text/option_match.h"

namespace quillo::driver {
namespace {

constexpr std::string_view kFiltersExclude = N_("quillo: --pre、--post、--reflow は一つしか指定できません");

// The traditional usage text, or --help's.
void printUsage(const Program& program, bool help) {
  std::string text;
  if (!help) {
    for (std::string_view paragraph : kUsageText) {
      if (!text.empty()) text += '\n';
      text += platform::translated(paragraph);
    }
  } else {
    for (std::string_view paragraph : kHelpText) {
      text += paragraph == kHelpText.back() ? io::localized(paragraph, {QUILLO_VERSION})
                                            : std::string(platform::translated(paragraph));
    }
  }
  io::printText(program.session.console, text);
}

// A filter speaks to editors and pipes: messages in the locale's encoding
// (UTF-8 unless it is Shift-JIS), each line ending in LF.
void speakAsFilter(platform::Console& console) {
  console.messagesUtf8 = !console.localeShiftJis;
  console.unixLines = true;
}

// Whether the parameters ask for a filter, before the options are checked
// ("--post=yes" too): their own messages are a filter's.
bool asksForFilter(const std::vector<platform::FileName>& params) {
  for (std::size_t i = 1; i < params.size() && params[i].dos != "--"; ++i) {
    std::string_view name = std::string_view(params[i].dos).substr(0, params[i].dos.find('='));
    if (name == "--pre" || name == "--post" || name == "--reflow") return true;
  }
  return false;
}

// A filter reads the parameter `named` (0: standard input) and writes
// standard output.
void chooseFilterRun(Program& program, std::size_t named, ProcessingMode mode) {
  io::RunFiles& files = program.files;
  files.input = io::filterInputOf(program.session, named != 0 ? program.params[named] : platform::FileName{});
  files.reportName = io::readsStandardInput(files) ? "<stdin>" : program.params[named].host;
  program.settings.text.filterText = true;
  program.mode = mode;
}

// A file mode: the input's extension chooses it, and names the outputs.
void chooseFileRun(Program& program, std::size_t input) {
  io::RunFiles& files = program.files;
  files.input = io::inputPathOf(program.session, program.params[input]);
  std::string_view extension = io::extensionOf(files.input);
  const config::ExtensionSettings& ext = program.settings.extensions;
  if (extension == ext.PriFileInExt) {
    program.mode = ProcessingMode::Preprocessing;
    files.output = io::siblingOf(files.input, ext.PriFileOutExt);
  } else if (extension == ext.PostFileInExt) {
    program.mode = ProcessingMode::Postprocessing;
    files.output = io::siblingOf(files.input, ext.PostFileOutExt);
    files.errorLog = io::siblingOf(files.input, ext.ErrorFileOutExt);
  } else {
    io::say(program.session.console, io::kNoModeForExtension);
    throw ProgramExit{ExitCode::Mode};
  }
}

}  // namespace

void parseCommandLine(Program& program) {
  platform::Console& console = program.session.console;
  if (asksForFilter(program.params)) speakAsFilter(console);
  std::vector<LongOption> longOptions = takeLongOptions(program);
  const std::vector<platform::FileName>& params = program.params;
  std::size_t given = params.size() - 1;
  bool pre = asks(longOptions, "pre");
  bool post = asks(longOptions, "post");
  bool reflow = asks(longOptions, "reflow");
  bool filter = pre || post || reflow;
  program.strict = asks(longOptions, "strict");
  if (filter) program.files.filter = true;
  if (asks(longOptions, "version")) {
    platform::writeOutput(console, "quillo " QUILLO_VERSION "\n");
    throw ProgramExit{ExitCode::Ok};
  }
  if (asks(longOptions, "help") || (given == 0 && !filter) ||
      (given > 0 && text::matchOption("-h,-H,/h,/H,?,-?,/?", params[1].dos) != 0)) {
    printUsage(program, asks(longOptions, "help"));
    throw ProgramExit{ExitCode::Ok};
  }
  if (int{pre} + int{post} + int{reflow} > 1) {
    io::say(console, kFiltersExclude);
    throw ProgramExit{ExitCode::Parameters};
  }
  // Nothing is looked up relative to a directory that cannot be known.
  if (program.session.workingDirectory.empty()) {
    io::say(console, io::kNoWorkingDirectory,
            {{platform::systemReason(program.session.workingDirectoryError)}});
    throw ProgramExit{ExitCode::Files};
  }
  std::size_t expected = applyConfigurationOption(program);
  applyLongOptions(longOptions, program.settings);
  // A filter's input name may be left out: it reads standard input.
  if (given != expected && !(filter && given + 1 == expected)) {
    io::say(console, given > expected ? io::kTooManyParameters : io::kTooFewParameters);
    throw ProgramExit{ExitCode::Parameters};
  }

  if (filter) {
    chooseFilterRun(program, given == expected ? expected : 0,
                    pre    ? ProcessingMode::Preprocessing
                    : post ? ProcessingMode::Postprocessing
                           : ProcessingMode::Reflow);
  } else {
    chooseFileRun(program, expected);
  }
}

}  // namespace quillo::driver
