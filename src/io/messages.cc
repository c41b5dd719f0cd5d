#include "io/messages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/encoding.h"
#include "text/strings.h"
#include "text/utf8_text.h"

namespace quillo::io {

namespace {

// Cuts to `capacity` bytes, and back to a whole UTF-8 character when `utf8`.
void cap(std::string& s, std::size_t capacity, bool utf8) {
  if (s.size() <= capacity) return;
  std::size_t at = capacity;
  while (utf8 && at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  s.resize(at);
}

}  // namespace

void printMessage(const platform::Console& console, std::string_view text) {
  if (console.messagesUtf8) return printUtf8Message(console, messageInUtf8(text.substr(0, kMessageCapacity)));
  std::string bytes(text.substr(0, kMessageCapacity));
  bytes.append(platform::messageEnd(console));
  bytes.resize(std::min(bytes.size(), kMessageCapacity));
  platform::writeError(console, bytes);
}

void printUtf8Message(const platform::Console& console, std::string_view text) {
  std::string bytes(text);
  cap(bytes, kMessageCapacity, true);
  bytes.append(platform::messageEnd(console));
  cap(bytes, kMessageCapacity, true);
  platform::Console raw = console;
  raw.errUtf8 = false;  // nothing to convert
  platform::writeError(raw, bytes);
}

std::string reportLine(std::string_view name, std::int64_t inputLine, std::string_view message,
                       std::int64_t outputLine, bool utf8) {
  std::string line(name);
  line += ' ';
  line += text::padLeft(text::formatNumber(inputLine), 5);
  line += " : ";
  line += message;
  if (outputLine >= 0) {
    line += " output = ";
    line += text::trim(text::formatNumber(outputLine));
  }
  cap(line, kMessageCapacity, utf8);
  return line;
}

void printFilterReport(const platform::Console& console, std::string_view file, std::int64_t inputLine,
                       std::string_view message, std::int64_t outputLine) {
  std::string line(file);
  line += ':';
  line += std::to_string(inputLine);
  line += ": warning: ";
  line += console.messagesUtf8 ? messageInUtf8(message) : std::string(message);
  if (outputLine >= 0) {
    line += " (output line ";
    line += std::to_string(outputLine);
    line += ')';
  }
  line += '\n';
  platform::Console raw = console;
  raw.errUtf8 = false;  // in its encoding already
  platform::writeError(raw, line);
}

std::string messageInUtf8(std::string_view text) {
  // A run that reports often reports the same few messages: each is
  // converted once.
  static std::unordered_map<std::string, std::string> converted;
  auto found = converted.find(std::string(text));
  if (found != converted.end()) return found->second;
  std::string utf8 = platform::dosToHost(text);
  if (converted.size() < 64) converted.emplace(text, utf8);
  return utf8;
}

std::string characterName(std::string_view bytes) {
  text::CodePoint cp = text::decodeUtf8(bytes, 0);
  char name[16];
  if (cp.valid) {
    std::snprintf(name, sizeof name, " U+%04X", static_cast<unsigned>(cp.value));
  } else {
    std::snprintf(name, sizeof name, " 0x%02X", static_cast<unsigned char>(bytes[0]));
  }
  return name;
}

}  // namespace quillo::io
