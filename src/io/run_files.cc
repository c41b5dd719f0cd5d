/*
 * Builds the pairs of names, DOS and host, under which a run opens its files. An InputPath is made
 * once from the session and the given name; the names of the input itself, its siblings and its
 * includes are then derived from it without the session. A host name that does not resolve stays
 * empty while the DOS name is still filled in, so the failure shows when the file is opened.
 */
#include "io/run_files.h"

#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "text/strings.h"

namespace quillo::io {

InputPath inputPathOf(const Session& session, const platform::FileName& given) {
  platform::SplitPath parts = platform::splitPath(platform::expandPath(given.dos, session.drives));
  InputPath input;
  input.directory = parts.directory;
  input.fileName = parts.name + parts.extension;
  auto host = platform::resolveGivenName(given, session.workingDirectory);
  if (host) {
    input.hostFile = *host;
    input.hostDirectory = platform::hostDirName(*host);
  }
  return input;
}

InputPath filterInputOf(const Session& session, const platform::FileName& given) {
  if (!given.host.empty() && given.host != "-") return inputPathOf(session, given);
  // Standard input: includes resolve against the working directory.
  InputPath input;
  // The "-" only serves as a file name to expand; splitting it off again leaves the current DOS
  // directory.
  input.directory = platform::splitPath(platform::expandPath("-", session.drives)).directory;
  input.fileName = "<stdin>";
  input.hostFile = "-";
  input.hostDirectory = session.workingDirectory;
  return input;
}

std::string reportPathOf(const Session& session, const std::string& hostPath) {
  const std::string& cwd = session.workingDirectory;
  if (!cwd.empty() && hostPath.size() > cwd.size() + 1 && hostPath.starts_with(cwd) &&
      (hostPath[cwd.size()] == '/' || cwd == "/")) {
    return hostPath.substr(cwd == "/" ? 1 : cwd.size() + 1);
  }
  return hostPath;
}

std::string_view extensionOf(const InputPath& input) {
  std::string_view name = input.fileName;
  // The first dot counts: A.B.C gives .B.C.
  std::size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

platform::FileName inputFileOf(const InputPath& input) {
  return {input.directory + input.fileName, input.hostFile};
}

platform::FileName siblingOf(const InputPath& input, std::string_view extension) {
  platform::FileName name{
      input.directory + std::string(text::baseName(input.fileName)) + std::string(extension), {}};
  if (!input.hostFile.empty()) {
    name.host = platform::siblingPath(input.hostDirectory, platform::hostBaseName(input.hostFile), extension);
  }
  return name;
}

platform::FileName includedFileOf(const InputPath& input, std::string_view name) {
  auto host = platform::resolveUnder(input.hostDirectory, name);
  return {input.directory + std::string(name), host ? *host : std::string()};
}

}  // namespace quillo::io
