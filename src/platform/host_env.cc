/*
 * Reads the working directory, program path, configuration directory and arguments from the host,
 * and restates paths in DOS form. Asking the host and converting are separate steps: what
 * hostWorkingDirectory returns suits dosCurrentDirectory, and what hostProgramPath returns suits
 * dosProgramPath, both through hostPathToDos. No state is kept between calls, though
 * ensureStandardDescriptors changes the process's own descriptors.
 */
#include "platform/host_env.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/encoding.h"

namespace quillo::platform {
namespace {

// Host path components converted one by one, joined by backslashes.
std::string hostPathToDos(std::string_view path) {
  std::string out;
  std::size_t i = 0;
  // An absolute path starts with an empty component, so "/usr/bin" splits into "", "usr" and "bin"
  // and comes out with a leading backslash.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (i != 0) out.push_back('\\');
    out.append(hostToDos(path.substr(i, j - i)));
    i = j + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> hostWorkingDirectory() {
  std::string buf(PATH_MAX + 1, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno == ERANGE) errno = ENAMETOOLONG;  // longer than any path the host can open
    return std::nullopt;
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

std::string dosCurrentDirectory(const std::string& hostDir) {
  std::string_view p = hostDir;
  while (!p.empty() && p.front() == '/') p.remove_prefix(1);
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  return hostPathToDos(p);
}

std::string hostProgramPath() {
  std::string buf(PATH_MAX + 1, '\0');
  // readlink adds no terminator; its count alone sets the length.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

std::string dosProgramPath(const std::string& hostPath) {
  if (hostPath.empty()) return "";
  return "C:" + hostPathToDos(hostPath);
}

std::string hostConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

void ensureStandardDescriptors() {
  // Going upward, the descriptors below fd have already been dealt with, so the open normally
  // lands on fd itself.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

std::vector<FileName> givenArguments(int argc, char** argv) {
  std::vector<FileName> args;
  for (int i = 1; i < argc; ++i) args.push_back({hostToDos(argv[i]), argv[i]});
  return args;
}

}  // namespace quillo::platform
