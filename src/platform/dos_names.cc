/*
 * Turns DOS names into host paths by looking at what is on disk, and picks the path of an output
 * file next to an input. DOS name lookups meet in walk, which goes component by component and asks
 * findEntry for the host spelling; a component not found ends the walk with nullopt. Entries are
 * compared in Shift-JIS, while the paths returned carry the host's own bytes. Nothing is cached
 * between calls.
 */
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "platform/encoding.h"
#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::platform {
namespace {

bool existsOnHost(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

std::vector<std::string> listEntries(const std::string& dir) {
  std::vector<std::string> names;
  // Closed on every path, also when an allocation below fails.
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
  if (!d) return names;
  while (dirent* e = ::readdir(d.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && text::toLowerSjis(a) == text::toLowerSjis(b);
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The host entry of `dir` that the DOS component `comp` names.
std::optional<std::string> findEntry(const std::string& dir, const std::string& comp) {
  // The converted name is tried first and spares listing the directory. It misses an entry stored
  // in raw Shift-JIS when the conversion gives UTF-8; the scan below finds that one at rank 1.
  std::string direct = dosToHost(comp);
  if (existsOnHost(joinHost(dir, direct))) return direct;
  int bestRank = 4;
  std::string best;
  for (const std::string& entry : listEntries(dir)) {
    std::string dos = hostToDos(entry);
    int rank = dos == comp                               ? 1
               : equalIgnoringCase(dos, comp)            ? 2
               : equalIgnoringCase(shortForm(dos), comp) ? 3
                                                         : 4;
    // A lower rank wins; at equal rank the smaller host name does, since readdir promises no
    // order. With FOO and Foo on disk, foo gives FOO.
    if (rank < bestRank || (rank == bestRank && rank < 4 && entry < best)) {
      bestRank = rank;
      best = entry;
    }
  }
  if (bestRank == 4) return std::nullopt;
  return best;
}

// Walks the components of `rest` (backslash-separated) from `base`.
std::optional<std::string> walk(std::string base, std::string_view rest) {
  if (rest.size() > kMaxPath || rest.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path = std::move(base);
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && rest[j] != '\\') {
      // Steps over a two-byte character whole, as its second byte may be 0x5C: 0x95 0x5C is one
      // character, not a separator after a byte.
      j += (text::isLeadByte(static_cast<unsigned char>(rest[j])) && j + 1 < rest.size()) ? 2 : 1;
    }
    std::string comp(rest.substr(i, j - i));
    if (comp == "..") {
      // Left in the path for the host to resolve, so after a symbolic link it means the parent of
      // the link's target.
      path = joinHost(path, "..");
    } else if (!comp.empty() && comp != ".") {
      auto entry = findEntry(path, comp);
      if (!entry) return std::nullopt;
      path = joinHost(path, *entry);
    }
    // Checked again after each component, since the host spelling can be longer: a kanji of two
    // bytes in Shift-JIS takes three in UTF-8.
    if (path.size() > kMaxPath) return std::nullopt;
    i = j + 1;
  }
  return path;
}

std::string slashesToBackslashes(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == '/') c = '\\';  // 0x2F is never the second byte of a character
  }
  return out;
}

}  // namespace

// longfilename.html gives longfile.htm; without a dot just the first 8 bytes remain. No number is
// added, so several entries can share one short form.
std::string shortForm(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string out(stem.substr(0, 8));
  if (dot != std::string_view::npos) out.append(name.substr(dot, 4));
  return out;
}

std::optional<std::string> resolveDosName(std::string_view dosName, const std::string& cwdHost) {
  std::string name = slashesToBackslashes(dosName);
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') return std::nullopt;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest[0] == '\\') return walk("/", rest);
  return walk(cwdHost, rest);
}

// Neither a drive nor a leading backslash is special here: \SUB\A.TXT begins with an empty
// component, which walk skips, so SUB is looked up in hostDir.
std::optional<std::string> resolveUnder(const std::string& hostDir, std::string_view dosName) {
  return walk(hostDir, slashesToBackslashes(dosName));
}

std::optional<std::string> resolveGivenName(const FileName& given, const std::string& cwdHost) {
  const std::string& hostName = given.host;
  if (!hostName.empty() && hostName.find('\0') == std::string::npos) {
    std::string path = hostName[0] == '/' ? hostName : joinHost(cwdHost, hostName);
    struct stat st;
    // lstat, so that a symbolic link counts as the file named even when its target is missing.
    if (::lstat(path.c_str(), &st) == 0) return path;
  }
  return resolveDosName(given.dos, cwdHost);
}

std::string siblingPath(const std::string& hostDir, const std::string& inputHostName,
                        std::string_view extension) {
  // The new name keeps the input's own bytes; only the extension is added,
  // in the input name's encoding.
  bool utf8 = text::isValidUtf8(inputHostName);
  std::string ext(extension);
  // Lower-casing changes nothing in a name without upper-case letters, which is the test here:
  // report.txt with .LST gives report.lst, Report.txt gives Report.LST.
  if (text::toLowerSjis(hostToDos(inputHostName)) == hostToDos(inputHostName)) ext = text::toLowerSjis(ext);
  // A configured extension is part of one name: one that would reach into
  // another directory names no file that can be created.
  if (ext.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return {};
  std::string name = inputHostName.substr(0, inputHostName.find('.')) + (utf8 ? dosToHost(ext) : ext);
  if (!existsOnHost(joinHost(hostDir, name))) {
    std::string dos = hostToDos(name);
    std::string match;
    for (const std::string& entry : listEntries(hostDir)) {
      if (text::isValidUtf8(entry) == utf8 && equalIgnoringCase(hostToDos(entry), dos) &&
          (match.empty() || entry < match)) {
        match = entry;
      }
    }
    if (!match.empty()) name = match;
  }
  return joinHost(hostDir, name);
}

std::string hostBaseName(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// /a/b gives /a, /a gives / and a bare name gives the working directory.
std::string hostDirName(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace quillo::platform
