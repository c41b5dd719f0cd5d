/*
 * Gives a fuzz target a private directory on disk and a program bound to it. The directory is made
 * on first use and its path is then kept, so the file helpers and the program builder all work in
 * one place. A target resets the directory before it writes an input's files, because the reset
 * removes whatever is not on its keep list.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillo::fuzz {
namespace fs = std::filesystem;

const std::string& fuzzDirectory() {
  static const std::string dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "quillo-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::string made = fs::canonical(tmpl).string();
    // The exit handler captures nothing, since std::atexit takes a plain function, so the path
    // reaches it through a static. Being built before the handler is registered, it outlives the
    // handler's run.
    static std::string toRemove = made;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(toRemove, ec);
    });
    return made;
  }();
  return dir;
}

void putFile(const std::string& name, std::string_view bytes) {
  fs::path p = fs::path(fuzzDirectory()) / name;
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void resetDirectory(std::initializer_list<std::string_view> keep) {
  for (const auto& e : fs::directory_iterator(fuzzDirectory())) {
    std::string name = e.path().filename().string();
    bool kept = false;
    for (std::string_view k : keep) kept = kept || name == k;
    std::error_code ec;
    if (!kept) fs::remove_all(e.path(), ec);
  }
}

platform::Console nullConsole() {
  // Opened once per process and shared by later consoles, so a long run does not use up
  // descriptors.
  static int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  static int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // a filter's empty input
  platform::Console c;
  c.inFd = in;
  c.outFd = fd;
  c.errFd = fd;
  return c;
}

driver::Program fuzzProgram(std::vector<std::string> args) {
  // The program's own name goes in as a DOS path: "/tmp/q" becomes "C:\tmp\q\quillo". Callers pass
  // only the parameters after it.
  std::string self = "C:" + fuzzDirectory() + "/quillo";
  for (char& c : self) {
    if (c == '/') c = '\\';
  }
  args.insert(args.begin(), self);
  return driver::makeProgram(std::move(args), nullConsole(), fuzzDirectory());
}

std::int16_t InputReader::number(int limit) {
  static constexpr int kValues[] = {0,   1,   2,   4,    6,     8,  10, 20, 40,   71,
                                    255, 256, 300, 1000, 32767, -1, -2, -6, -255, -32768};
  // With a limit of 300, byte 14 picks 32767 and returns 300, and byte 19 picks -32768 and returns
  // -300.
  int v = kValues[byte() % (sizeof kValues / sizeof kValues[0])];
  if (v > limit) v = limit;
  if (v < -limit) v = -limit;
  return static_cast<std::int16_t>(v);
}

std::string InputReader::text(std::size_t max) {
  // The first byte gives the length: for max 8, a byte of 20 asks for 20 % 9 = 2 bytes. Exhausted
  // input gives an empty string.
  std::size_t n = byte() % (max + 1);
  n = std::min(n, data.size());
  std::string out(data.substr(0, n));
  data.remove_prefix(n);
  return out;
}

}  // namespace quillo::fuzz
