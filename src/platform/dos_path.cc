/*
 * Builds full DOS paths and cuts them into parts by work on bytes alone, without asking the host.
 * expandPath adds the drive and current directory where the name lacks them, then resolves the
 * components on a stack; splitPath cuts a path after its last separator. Both step over two-byte
 * characters whole, so that a second byte of 0x5C is not read as a backslash.
 */
#include "platform/dos_path.h"

#include <vector>

#include "text/sjis.h"

namespace quillo::platform {
std::string expandPath(std::string_view name, const DriveContext& drives) {
  std::string given(name);
  for (char& c : given) {
    if (c == '/') c = '\\';
  }
  char drive = drives.currentDrive;
  std::string_view rest = given;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 0x20);
    rest.remove_prefix(2);
  }
  std::string tail;
  if (rest.empty() || rest[0] != '\\') {
    tail = "\\";
    auto dir = drives.currentDirectories.find(drive);
    // With WORK current on D, D:a.txt becomes \WORK\a.txt; an unknown drive, or one at its root,
    // leaves a single backslash.
    if (dir != drives.currentDirectories.end() && !dir->second.empty()) {
      tail += dir->second + "\\";
    }
  }
  tail.append(rest);

  // One pass: upper-case ASCII (never a byte after a lead byte) and drop
  // "." and ".." components; tail always begins with a backslash here.
  std::vector<std::string> components;
  std::string current;
  bool endsWithDotComponent = false;
  auto finish = [&]() {
    endsWithDotComponent = current == "." || current == "..";
    if (current == "..") {
      // At the root there is nothing to remove, and the component is ignored.
      if (!components.empty()) components.pop_back();
    } else if (current != ".") {
      components.push_back(current);
    }
    current.clear();
  };
  for (std::size_t i = 1; i < tail.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(tail[i]);
    if (text::isPathLeadByte(c) && i + 1 < tail.size()) {
      current.push_back(tail[i]);
      current.push_back(tail[++i]);
    } else if (c == '\\') {
      finish();
    } else {
      current.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : static_cast<char>(c));
    }
  }
  finish();
  // An empty last component leaves a closing backslash: C:\A\. gives C:\A\, and so does C:\A\B\..
  // here.
  if (endsWithDotComponent) components.emplace_back();

  std::string out{drive, ':'};
  out.push_back('\\');
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i != 0) out.push_back('\\');
    out.append(components[i]);
  }
  return out;
}

SplitPath splitPath(std::string_view path) {
  std::size_t afterSeparator = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (text::isPathLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == ':') {
      afterSeparator = i + 1;
    }
  }
  SplitPath parts;
  parts.directory.assign(path.substr(0, std::min(afterSeparator, kMaxPath)));
  std::string_view rest = path.substr(afterSeparator);
  std::size_t dot = rest.find('.');
  // min also covers a name without a dot, where dot is npos. C:\D\LONGNAME1.TEXT gives C:\D\,
  // LONGNAME and .TEX.
  parts.name.assign(rest.substr(0, std::min<std::size_t>(dot, 8)));
  if (dot != std::string_view::npos) parts.extension.assign(rest.substr(dot, 4));
  return parts;
}

}  // namespace quillo::platform
