/*
 * Builds the console messages and report lines and writes them. A msgid is translated, `expand`
 * puts its arguments in, and the text is brought to the console's encoding, UTF-8 or Shift-JIS,
 * before a single call of platform::writeError. The reportLine functions only build a line; they
 * write nothing. Converted texts and some line buffers stay in function-local statics, so that a
 * run with many reports does not make them anew. prepareOutOfMemory has to run before
 * printOutOfMemory if the translated text is to appear; until then an English one is used.
 */
#include "io/messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/host_file.h"
#include "text/strings.h"
#include "text/utf8_text.h"

namespace quillo::io {

namespace {

// Cuts to `capacity` bytes, and back to a whole UTF-8 character when `utf8`.
void cap(std::string& s, std::size_t capacity, bool utf8) {
  if (s.size() <= capacity) return;
  // s[at] is the first byte to be cut off. If it is a UTF-8 continuation byte, the cut would split
  // a character, so it moves back: with a three-byte character at 254 to 256 and a capacity of
  // 255, `at` falls to 254 and the character goes whole.
  std::size_t at = capacity;
  while (utf8 && at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  s.resize(at);
}

// Calls `literal` with each stretch of the translated format between its
// directives and `argument` with the number of each "%s" in turn.
template <typename Literal, typename Argument>
void expand(std::string_view format, Literal literal, Argument argument) {
  // "quillo: %s: %s" gives the literal "quillo: ", argument 0, the literal ": ", argument 1 and an
  // empty literal. An unknown directive is dropped and uses up no argument.
  std::size_t next = 0;
  std::size_t start = 0;
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', start)) {
    literal(format.substr(start, at - start));
    // A "%" at the very end gives a directive of one byte, so `start` does not pass the end of the
    // format.
    std::string_view directive = format.substr(at, 2);
    if (directive == "%s") argument(next++);
    if (directive == "%%") literal("%");
    start = at + directive.size();
  }
  literal(format.substr(start));
}

// The out-of-memory message, ready in either encoding.
struct Prepared {
  char text[64];
  std::size_t size;
};
// Usable from the start, before any translation; 21 is the length of the text without its
// terminating zero.
Prepared outOfMemorySjis{"quillo: out of memory", 21};
Prepared outOfMemoryUtf8{"quillo: out of memory", 21};

void prepare(Prepared& p, std::string_view text) {
  // A text that does not fit is not cut: the earlier one stays, whole.
  if (text.size() >= sizeof p.text) return;
  std::memcpy(p.text, text.data(), text.size());
  p.size = text.size();
}

}  // namespace

std::string messageText(const platform::Console& console, std::string_view msgid,
                        std::initializer_list<Arg> args) {
  bool utf8 = platform::utf8Messages(console);
  std::string out;
  expand(
      platform::translated(msgid), [&](std::string_view s) { out += utf8 ? std::string(s) : inShiftJis(s); },
      [&](std::size_t n) {
        // A translation with more "%s" than there are arguments shows nothing for the surplus
        // ones.
        if (n >= args.size()) return;
        const Arg& a = args.begin()[n];
        // Each argument says which form it is in, and is converted only when the console wants the
        // other.
        if (a.dos) {
          out += utf8 ? platform::dosToHost(a.bytes) : std::string(a.bytes);
        } else {
          out += utf8 ? std::string(a.bytes) : platform::hostToDos(a.bytes);
        }
      });
  return out;
}

std::string localized(std::string_view msgid, std::initializer_list<std::string_view> args) {
  std::string out;
  expand(
      platform::translated(msgid), [&](std::string_view s) { out += s; },
      [&](std::size_t n) {
        if (n < args.size()) out += args.begin()[n];
      });
  return out;
}

// The view returned points into the static map, whose elements stay in place as it grows, so it
// remains valid for the run. Since the key is an address, `msgid` must be a literal and not a
// buffer that is used again.
std::string_view reportMessage(std::string_view msgid, bool shiftJis) {
  struct Made {
    std::string utf8;
    std::string sjis;
  };
  // Keyed by the literal's address: msgids are few and live for the run.
  static std::unordered_map<const char*, Made> made;
  auto found = made.find(msgid.data());
  if (found == made.end()) {
    std::string utf8(platform::translated(msgid));
    found = made.emplace(msgid.data(), Made{utf8, inShiftJis(utf8)}).first;
  }
  return shiftJis ? found->second.sjis : found->second.utf8;
}

void say(const platform::Console& console, std::string_view msgid, std::initializer_list<Arg> args) {
  std::string text = messageText(console, msgid, args);
  // messageText has already made UTF-8 here; printMessage would take it for Shift-JIS and convert
  // it a second time.
  if (platform::utf8Messages(console)) return printUtf8Message(console, text);
  printMessage(console, text);
}

void printMessage(const platform::Console& console, std::string_view text) {
  if (platform::utf8Messages(console)) {
    return printUtf8Message(console, messageInUtf8(text.substr(0, kMessageCapacity)));
  }
  std::string bytes(text.substr(0, kMessageCapacity));
  bytes.append(platform::messageEnd(console));
  bytes.resize(std::min(bytes.size(), kMessageCapacity));
  platform::writeError(console, bytes);
}

void printUtf8Message(const platform::Console& console, std::string_view text) {
  std::string_view end = platform::messageEnd(console);
  // The limit includes the line end: 253 bytes of text and an end of two make exactly 255 and
  // still take this path, which needs no allocation.
  if (text.size() + end.size() <= kMessageCapacity) {  // the usual message, with room for its end
    char line[kMessageCapacity];
    std::memcpy(line, text.data(), text.size());
    std::memcpy(line + text.size(), end.data(), end.size());
    return platform::writeError(console, std::string_view(line, text.size() + end.size()));
  }
  static std::string bytes;  // kept from message to message: a run may report on every line
  bytes.assign(text);
  cap(bytes, kMessageCapacity, true);
  bytes.append(platform::messageEnd(console));
  cap(bytes, kMessageCapacity, true);
  platform::writeError(console, bytes);
}

void printText(const platform::Console& console, std::string_view text) {
  if (console.localeUtf8) return platform::writeOutput(console, text);
  std::string out;
  // Looking at single bytes is enough: the second byte of a Shift-JIS character is 0x40 or above,
  // so it is never taken for a LF.
  for (char c : inShiftJis(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  platform::writeOutput(console, out);
}

void prepareOutOfMemory() {
  std::string_view text = platform::translated(kOutOfMemory);
  prepare(outOfMemoryUtf8, text);
  prepare(outOfMemorySjis, inShiftJis(text));
}

// Runs when memory is gone, so it uses the prepared text and a buffer on the stack. `prepare`
// keeps the text below 64 bytes, and the buffer has two more for the line end.
void printOutOfMemory(const platform::Console& console) noexcept {
  const Prepared& p = platform::utf8Messages(console) ? outOfMemoryUtf8 : outOfMemorySjis;
  std::string_view end = platform::messageEnd(console);
  char line[sizeof p.text + 2];
  std::memcpy(line, p.text, p.size);
  std::memcpy(line + p.size, end.data(), end.size());
  platform::writeError(console, std::string_view(line, p.size + end.size()));
}

std::string reportLine(std::string_view name, std::int64_t inputLine, std::string_view message,
                       std::int64_t outputLine, bool utf8) {
  std::string line;
  reportLine(line, name, inputLine, message, outputLine, utf8);
  return line;
}

void reportLine(std::string& line, std::string_view name, std::int64_t inputLine, std::string_view message,
                std::int64_t outputLine, bool utf8) {
  reportLine(line, name, ReportNumbers(inputLine, outputLine), message, utf8);
}

namespace {

// The decimal digits of `value` into `out` (24 bytes), and how many.
std::size_t digitsOf(std::int64_t value, char* out) {
  // 24 bytes are enough: the longest 64-bit value takes 20 characters with its sign. No
  // terminating zero is written.
  return static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - out);
}

}  // namespace

ReportNumbers::ReportNumbers(std::int64_t inputLine, std::int64_t outputLine)
    : inputSize(digitsOf(inputLine, input)), outputSize(outputLine < 0 ? 0 : digitsOf(outputLine, output)) {}

void reportLine(std::string& line, std::string_view name, const ReportNumbers& numbers,
                std::string_view message, bool utf8) {
  // A report per line is common (a text of long words): its parts are
  // copied into place in one string, sized once.
  constexpr std::string_view kColon = " : ", kOutput = " output = ";
  const std::size_t pad = numbers.inputSize < 5 ? 5 - numbers.inputSize : 0;
  const std::size_t size = name.size() + 1 + pad + numbers.inputSize + kColon.size() + message.size() +
                           (numbers.outputSize != 0 ? kOutput.size() + numbers.outputSize : 0);
  // `name` and `message` must not point into `line`, since resizing may move or overwrite its
  // bytes. The size has to match the pieces copied below exactly, as `put` checks no bounds.
  line.resize(size);
  char* at = line.data();
  auto put = [&](std::string_view part) {
    std::memcpy(at, part.data(), part.size());
    at += part.size();
  };
  put(name);
  std::memset(at, ' ', 1 + pad);
  at += 1 + pad;
  put(std::string_view(numbers.input, numbers.inputSize));
  put(kColon);
  put(message);
  if (numbers.outputSize != 0) {
    put(kOutput);
    put(std::string_view(numbers.output, numbers.outputSize));
  }
  // The cut comes last, so an overlong message loses its " output = N" first.
  cap(line, kMessageCapacity, utf8);
}

void printFilterReport(const platform::Console& console, std::string_view file, std::int64_t inputLine,
                       std::string_view message, std::int64_t outputLine) {
  // A filter may report on every line: the line is made in one buffer kept
  // from report to report.
  static std::string line;
  char digits[24];
  // `assign` drops the previous report but keeps the buffer. Unlike reportLine, nothing here
  // limits the length.
  line.assign(file);
  line += ':';
  line.append(digits, std::to_chars(digits, digits + sizeof digits, inputLine).ptr);
  line += ": warning: ";
  if (platform::utf8Messages(console)) {
    line += message;
  } else {
    line += inShiftJis(message);
  }
  if (outputLine >= 0) {
    line += " (output line ";
    line.append(digits, std::to_chars(digits, digits + sizeof digits, outputLine).ptr);
    line += ')';
  }
  line += '\n';
  platform::writeError(console, line);
}

std::string messageInUtf8(std::string_view text) {
  // A run that reports often reports the same few messages: each is
  // converted once.
  static std::unordered_map<std::string, std::string> converted;
  auto found = converted.find(std::string(text));
  if (found != converted.end()) return found->second;
  std::string utf8 = platform::dosToHost(text);
  // At most 64 texts are kept, so that messages with changing names do not make the map grow
  // without end; later ones are converted each time.
  if (converted.size() < 64) converted.emplace(text, utf8);
  return utf8;
}

std::string inShiftJis(std::string_view utf8) {
  // ASCII text is returned at once, without taking a place in the map.
  if (platform::isAscii(utf8)) return std::string(utf8);
  static std::unordered_map<std::string, std::string> converted;  // as in messageInUtf8
  auto found = converted.find(std::string(utf8));
  if (found != converted.end()) return found->second;
  // Text that cannot be converted comes back in UTF-8, and that result is remembered as well.
  std::string sjis = platform::utf8ToSjis(utf8).value_or(std::string(utf8));
  if (converted.size() < 64) converted.emplace(utf8, sjis);
  return sjis;
}

// `bytes` must not be empty, as its first byte is read when no character decodes. E3 81 82 gives "
// U+3042", and a lone FF gives " 0xFF".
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

// The program's own reasons are tested first; what is left is taken for an errno and put in the
// system's words.
std::string reasonText(int error) {
  if (error == platform::kOpenNotRegular) return std::string(platform::translated(kNotRegularFile));
  if (error == kOpenRunsOwnFile) return std::string(platform::translated(kRunsOwnFile));
  if (error == kOpenIsTheInput) return std::string(platform::translated(kIsTheInput));
  return platform::systemReason(error);
}

}  // namespace quillo::io
