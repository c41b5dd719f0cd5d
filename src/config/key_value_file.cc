/*
 * Turns a key=value text file into a list of nodes and answers lookups on it. Loading settles the
 * file's encoding, then passes each line to addKeyValueLine, which cuts, splits and trims it. The
 * encoding must be in the list before the first line is parsed, because the cut is measured by it.
 * Both lookups share one backward search.
 */
#include "config/key_value_file.h"

#include "config/settings.h"
#include "io/session.h"
#include "platform/dos_names.h"
#include "platform/encoding.h"
#include "text/char_model.h"
#include "text/strings.h"

namespace quillo::config {
namespace {

const KeyValueNode* find(const KeyValueList& list, std::string_view key) {
  for (auto it = list.nodes.rbegin(); it != list.nodes.rend(); ++it) {
    if (it->key == key) return &*it;
  }
  return nullptr;
}

}  // namespace

void addKeyValueLine(std::string_view line, char commentChar, char separatorChar, KeyValueList& list) {
  line = withinCapacity(line, modelOfFile(list.encoding));
  if (line.empty() || line[0] == commentChar) return;
  text::SplitResult parts = text::splitAt(line, separatorChar);
  KeyValueNode node;
  // When both halves are empty, as for a line holding only the separator, the whole line becomes
  // the key and its value stays empty.
  if (!parts.before.empty() || !parts.after.empty()) {
    node.key.assign(text::trim(parts.before));
    node.value.assign(text::trim(parts.after));
  } else {
    node.key.assign(text::trim(line));
  }
  list.nodes.push_back(std::move(node));
}

bool loadKeyValueFile(io::Session& session, const platform::FileName& name, char commentChar,
                      char separatorChar, KeyValueList& list) {
  if (name.dos.empty()) return false;
  auto host = platform::resolveGivenName(name, session.workingDirectory);
  io::TextReader file;
  if (!io::openForReadQuiet(session, file, {name.dos, host ? *host : std::string()})) return false;
  // Cleared only once the file is open, so a failed load leaves the caller's list as it was.
  list.nodes.clear();
  list.encoding = io::engineFor(io::settleEncoding(file, std::nullopt, std::nullopt));
  std::string scratch;
  while (!io::atEnd(file)) {
    addKeyValueLine(io::readTextLine(file, scratch).text, commentChar, separatorChar, list);
  }
  if (list.encoding != io::TextEncoding::ShiftJis) {
    // The key tables are Shift-JIS; so are extensions (they form DOS names).
    for (KeyValueNode& node : list.nodes) {
      node.key = platform::hostToDos(node.key);
    }
  }
  io::closeFile(file);
  return true;
}

bool hasKey(const KeyValueList& list, std::string_view key) { return find(list, key) != nullptr; }

// An absent key and a key with an empty value both give "". Callers that must tell them apart ask
// hasKey first.
std::string valueOf(const KeyValueList& list, std::string_view key) {
  const KeyValueNode* node = find(list, key);
  return node ? node->value : std::string();
}

}  // namespace quillo::config
