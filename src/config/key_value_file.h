// key=value configuration files. Lines end as in every text file; only the
// first 255 bytes of a line count. Empty lines and lines whose first byte is
// the comment character are skipped; every other line gives a node, its key
// and value trimmed of spaces and TABs. The later of two lines with the same
// key wins. Keys compare byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/session.h"
#include "platform/file_name.h"

namespace quillo::config {

struct KeyValueNode {
  std::string key;
  std::string value;
};

// Nodes in file order; lookups search from the last. Keys are Shift-JIS;
// values are in `encoding`: Shift-JIS, or UTF-8 for a file in any other
// encoding (judged from its bytes, as every text file is).
struct KeyValueList {
  std::vector<KeyValueNode> nodes;
  io::TextEncoding encoding = io::TextEncoding::ShiftJis;
};

// False, silently, when the name is empty or the file cannot be opened.
// The name is the one given: its host form ("" when it has none) is looked
// for first, from the working directory, then its DOS form.
bool loadKeyValueFile(io::Session& session, const platform::FileName& name, char commentChar,
                      char separatorChar, KeyValueList& list);

// Parses one line into `list` by the rules above.
void addKeyValueLine(std::string_view line, char commentChar, char separatorChar, KeyValueList& list);

bool hasKey(const KeyValueList& list, std::string_view key);
std::string valueOf(const KeyValueList& list, std::string_view key);

}  // namespace quillo::config
