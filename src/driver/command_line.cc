#include "driver/command_line.h"

#include <cstring>

#include "driver/config_option.h"
#include "driver/messages.h"
#include "driver/usage_text.h"
#include "platform/dos_names.h"
#include "platform/io_failure.h"

namespace quillo::driver {
namespace {

// "起動パラメータが多すぎます。"
constexpr std::string_view kTooMany = "\x8BN\x93\xAE\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B";
// "起動パラメータが少なすぎます。"
constexpr std::string_view kTooFew = "\x8BN\x93\xAE\x83p\x83\x89\x83\x81\x81[\x83^\x82\xAA\x8F\xAD\x82\xC8\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B";
// "拡張子が受領メールでも送付メールでもありません。"
constexpr std::string_view kNoMode = "\x8Ag\x92\xA3\x8Eq\x82\xAA\x8E\xF3\x97\xCC\x83\x81\x81[\x83\x8B\x82\xC5\x82\xE0\x91\x97\x95t\x83\x81\x81[\x83\x8B\x82\xC5\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";

void printUsage(const Program& program) {
  std::string text;
  for (std::string_view line : kUsageText) {
    text.append(line);
    text.append("\r\n");
  }
  platform::writeOutput(program.console, text);
}

constexpr std::string_view kNoWorkingDirectory = "quillo: cannot determine the working directory: ";

// Sets InputPath from parameter `index`; returns the input's extension. A
// name is never cut: one too long for the host names no file.
std::string setInputPath(Program& program, std::size_t index) {
  const std::string& parameter = program.params[index];
  SplitPath parts = splitPath(expandPath(parameter, program.drives));
  InputPath& input = program.inputPath;
  input.directory = parts.directory;
  input.fileName = parts.name + parts.extension;
  auto host = platform::resolveGivenName(parameter, program.hostParams[index], program.workingDirectory);
  input.hostFile = host ? *host : std::string();
  input.hostDirectory = host ? platform::hostDirName(*host) : std::string();
  return parts.extension;
}

}  // namespace

unsigned matchOption(std::string_view alternatives, std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < alternatives.size()) {
    std::size_t comma = alternatives.find(',', start);
    if (comma == std::string_view::npos) comma = alternatives.size();
    pieces.push_back(alternatives.substr(start, std::min<std::size_t>(comma - start, 20)));
    start = comma + 1;
  }
  for (std::size_t i = pieces.size(); i > 0; --i) {
    if (pieces[i - 1] == s) return static_cast<unsigned>(i);
  }
  return 0;
}

void parseCommandLine(Program& program) {
  const std::vector<std::string>& params = program.params;
  std::size_t given = params.size() - 1;
  if (given == 0 || matchOption("-h,-H,/h,/H,?,-?,/?", params[1]) != 0) {
    printUsage(program);
    throw platform::ProgramExit{0};
  }
  // Nothing is looked up relative to a directory that cannot be known.
  if (program.workingDirectory.empty()) {
    printMessage(program.console, std::string(kNoWorkingDirectory) + std::strerror(program.workingDirectoryError));
    throw platform::ProgramExit{3};
  }
  std::size_t expected = applyConfigurationOption(program);
  config::snapshotFormat(program.settings, program.savedFormat);
  if (given != expected) {
    printMessage(program.console, given > expected ? kTooMany : kTooFew);
    throw platform::ProgramExit{1};
  }
  std::string extension = setInputPath(program, expected);
  const config::ExtensionSettings& ext = program.settings.extensions;
  if (extension == ext.PriFileInExt) {
    program.mode = ProcessingMode::Preprocessing;
  } else if (extension == ext.PostFileInExt) {
    program.mode = ProcessingMode::Postprocessing;
  } else {
    printMessage(program.console, kNoMode);
    throw platform::ProgramExit{4};
  }
}

}  // namespace quillo::driver
