/*
 * Gives each test a temporary directory and runs the program on it, in-process or as a child
 * process. Both ways collect output in temporary files, which readFd reads back from the start
 * once the run is over. In-process runs go through runWith, which hands the program descriptors in
 * a Console; child runs fork, redirect descriptors 1 and 2, change directory and exec. The child
 * inherits the C locale set up here when the test program starts.
 */
#include "support/workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace quillo::testing {
namespace {

// Every executable the tests start runs in the C locale, whatever the
// machine's, unless a test gives it another: its messages are then the
// program's Japanese in the traditional bytes, as the tests pin them.
const bool kInTheCLocale = [] {
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LANGUAGE");
  // The value only gives the initializer something to store; the two environment calls are the
  // point.
  return true;
}();

// Seeks to the start first, because writing left the offset at the end, and a forked child shares
// that offset with its parent. Reading stops at end of file or on an error, keeping what was read
// so far.
std::string readFd(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

}  // namespace

std::string contentsOf(std::FILE* file) {
  // Bytes still in the stdio buffer would not be seen by a read on the descriptor.
  std::fflush(file);
  return readFd(::fileno(file));
}

Workspace::Workspace() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillo-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `tmpl` then holds the name of the new directory.
  char* made = ::mkdtemp(tmpl.data());
  EXPECT_NE(made, nullptr);
  // Resolves symbolic links, so `dir` is the real path even when the temporary directory is
  // reached through a link.
  dir = std::filesystem::canonical(tmpl).string();
}

Workspace::~Workspace() {
  std::error_code ec;
  // A test may have taken permissions away from the directory, and emptying it needs them back.
  // The error_code overloads report failures without throwing filesystem errors out of the
  // destructor.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(dir, ec);
}

void Workspace::write(const std::string& name, const std::string& bytes) const {
  // Makes missing parents, so "a/b.txt" works without a makeDir first.
  std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
  std::ofstream f(path(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(f.good()) << name;
}

std::string Workspace::read(const std::string& name) const {
  std::ifstream f(path(name), std::ios::binary);
  EXPECT_TRUE(f.good()) << "missing " << name;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Workspace::exists(const std::string& name) const {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(path(name).c_str(), &st) == 0;
}

void Workspace::makeDir(const std::string& name) const { std::filesystem::create_directories(path(name)); }

std::vector<std::string> Workspace::list(const std::string& sub) const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? dir : path(sub))) {
    names.push_back(e.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting keeps comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

RunResult runWith(const std::string& cwd, const std::vector<std::string>& args,
                  const std::string& programPath, std::FILE* in) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  platform::Console console;
  // Without an input file the Console keeps its default input descriptor.
  if (in != nullptr) console.inFd = ::fileno(in);
  console.outFd = ::fileno(out);
  console.errFd = ::fileno(err);
  std::vector<std::string> params{programPath};
  params.insert(params.end(), args.begin(), args.end());
  driver::Program program = driver::makeProgram(params, console, cwd);
  RunResult r;
  r.code = driver::runProgram(program);
  r.out = readFd(console.outFd);
  r.err = readFd(console.errFd);
  std::fclose(out);
  std::fclose(err);
  return r;
}

}  // namespace

RunResult runInProcess(const std::string& cwd, const std::vector<std::string>& args,
                       const std::string& programPath) {
  return runWith(cwd, args, programPath, nullptr);
}

RunResult runFilter(const std::string& cwd, const std::vector<std::string>& args, const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  // Flushes the buffered input and moves the offset back to 0, so the program reads from the first
  // byte through the descriptor.
  std::rewind(in);
  RunResult r = runWith(cwd, args, "C:\\opt\\quillo\\quillo", in);
  std::fclose(in);
  return r;
}

RunResult runBinaryIntoClosedPipe(const std::string& cwd, const std::vector<std::string>& args) {
  int fds[2];
  // Without a pipe the result keeps its default code, -1. The reading end is closed before the
  // fork, so neither process holds it and the child's writes to the pipe fail from the start.
  if (::pipe(fds) != 0) return {};
  ::close(fds[0]);
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(::fileno(err), 2);
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // test process. Code 126 means the directory could not be entered, 127 that exec failed.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(QUILLO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null pointer after the last argument.
    argv.push_back(nullptr);
    ::execv(QUILLO_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  // Death by a signal is reported as a shell does: SIGPIPE, 13 on Linux, gives 141.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = readFd(::fileno(err));
  std::fclose(err);
  return r;
}

RunResult runBinary(const std::string& cwd, const std::vector<std::string>& args, const std::string& binary) {
  // Files rather than pipes: the child can write any amount without blocking while the parent only
  // waits for it to end.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(out), 1);
    ::dup2(::fileno(err), 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readFd(::fileno(out));
  r.err = readFd(::fileno(err));
  std::fclose(out);
  std::fclose(err);
  return r;
}

// The separator is LF CR, not CR LF. "a\n\rb\n\r" gives "a" and "b" with no empty line after the
// last mark, and a tail without a mark is kept as a line of its own.
std::vector<std::string> messageLines(const std::string& err) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find("\n\r", start);
    if (end == std::string::npos) {
      lines.push_back(err.substr(start));
      break;
    }
    lines.push_back(err.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quillo::testing
