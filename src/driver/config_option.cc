#include "driver/config_option.h"

#include <algorithm>

#include "config/loaders.h"
#include "io/messages.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/host_env.h"
#include "text/option_match.h"
#include "text/sjis.h"

namespace quillo::driver {

std::string driveOf(std::string_view path) {
  std::size_t colon = path.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon + 1));
}

std::string dosDirectoryOf(std::string_view path) {
  if (path.empty()) return {};
  std::string directory = platform::splitPath(path).directory;
  std::size_t colon = directory.find(':');
  return colon == std::string::npos ? directory : directory.substr(colon + 1);
}

namespace {

// Takes the loaded settings, or ends the program when their extensions clash.
void useSettings(Program& program, const config::LoadedSettings& loaded) {
  const config::ExtensionClash& clash = loaded.clash;
  if (clash.any()) {
    const platform::Console& console = program.session.console;
    if (clash.pri) io::say(console, io::kClashPri);
    if (clash.post) io::say(console, io::kClashPost);
    if (clash.in) io::say(console, io::kClashIn);
    io::say(console, io::kClashClose);
    throw ProgramExit{ExitCode::Configuration};
  }
  program.settings = loaded.settings;
}

}  // namespace

namespace {

// A file the command line names that is not there: silent in the file
// modes, reported by a filter (its user sees nothing else of the run).
void noteMissing(Program& program, const config::LoadedSettings& loaded, const std::string& hostName) {
  if (loaded.found || !program.files.filter) return;
  ++program.session.reports;
  io::say(program.session.console, io::kNoConfigurationFile, {{hostName}});
}

}  // namespace

std::size_t applyConfigurationOption(Program& program) {
  // A filter may be given no parameter at all.
  if (program.params.size() < 2) {
    config::loadDefaults(program.settings);
    return 1;
  }
  const std::string& option = program.params[1].dos;
  const std::string& self = program.params[0].dos;
  // The same name in the host's bytes: the option's own letters are ASCII.
  const std::string& hostOption = program.params[1].host;
  const std::string& hostSelf = program.params[0].host;
  std::string lowered = text::toLowerSjis(option);
  if (text::matchOption("-f,/f,-F,/F", std::string_view(option).substr(0, 2)) != 0) {
    config::LoadedSettings loaded =
        config::loadFormatFile(program.session, {option.substr(2), hostOption.substr(2)});
    noteMissing(program, loaded, hostOption.substr(2));
    useSettings(program, loaded);
    return 2;
  }
  if (text::matchOption("-ini,/ini", lowered) != 0) {
    std::string hostIni = hostSelf.rfind('/', 0) == 0 ? platform::hostDirName(hostSelf) + "/quillow.ini" : "";
    config::LoadedSettings loaded =
        config::loadIniFile(program.session, {driveOf(self) + dosDirectoryOf(self) + "quillow.ini", hostIni});
    // An installed program is configured from the user's own directory.
    std::string home = platform::hostConfigHome();
    if (!loaded.found && !home.empty()) {
      std::string user = home + "/quillo/quillow.ini";
      loaded = config::loadIniFile(program.session, {platform::hostToDos(user), user});
    }
    useSettings(program, loaded);
    return 2;
  }
  if (text::matchOption("-ini:,/ini:", std::string_view(lowered).substr(0, 5)) != 0) {
    platform::FileName name{option.substr(5), hostOption.substr(std::min<std::size_t>(5, hostOption.size()))};
    if (name.dos.find('.') == std::string::npos) {
      name.dos += ".INI";
      name.host += ".INI";
    }
    config::LoadedSettings loaded = config::loadIniFile(program.session, name);
    noteMissing(program, loaded, name.host);
    useSettings(program, loaded);
    return 2;
  }
  config::loadDefaults(program.settings);
  return 1;
}

}  // namespace quillo::driver
