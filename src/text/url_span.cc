#include "text/url_span.h"

#include <cstdint>
#include <cstring>

#include "text/sjis.h"
#include "text/utf8_text.h"

namespace quillo::text {
namespace {

bool isLocalByte(unsigned char c) {
  return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool isDomainByte(unsigned char c) { return isAsciiAlnum(c) || c == '.' || c == '-'; }
bool isUrlByte(unsigned char c) { return c > 0x20 && c < 0x7F && c != '<' && c != '>' && c != '"'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

// The end of a URL beginning at `start`, or `start` when none does.
std::size_t urlEnd(std::string_view line, std::size_t start) {
  std::string_view rest = line.substr(start);
  std::size_t scheme = 0;
  for (std::string_view s : {"http://", "https://", "ftp://", "mailto:", "www."}) {
    if (startsWithNoCase(rest, s)) scheme = s.size();
  }
  if (scheme == 0) return start;
  std::size_t end = start + scheme;
  int parens = 0, brackets = 0;
  for (; end < line.size(); ++end) {
    auto c = static_cast<unsigned char>(line[end]);
    if (!isUrlByte(c)) break;
    if (c == '(') ++parens;
    if (c == '[') ++brackets;
    if ((c == ')' && --parens < 0) || (c == ']' && --brackets < 0)) break;
  }
  while (end > start + scheme && std::string_view(".,;:!?'").find(line[end - 1]) != std::string_view::npos)
    --end;
  return end > start + scheme ? end : start;
}

// The end of a mail address whose local part begins at `start`, or
// `start` when none does; `runEnd` is where the local part's bytes end.
std::size_t addressEnd(std::string_view line, std::size_t start, std::size_t& runEnd) {
  std::size_t at = start;
  while (at < line.size() && isLocalByte(static_cast<unsigned char>(line[at]))) ++at;
  runEnd = at;
  if (at == start || at >= line.size() || line[at] != '@') return start;
  std::size_t end = at + 1;
  while (end < line.size() && isDomainByte(static_cast<unsigned char>(line[end]))) ++end;
  while (end > at + 1 && (line[end - 1] == '.' || line[end - 1] == '-')) --end;
  std::string_view domain = line.substr(at + 1, end - at - 1);
  std::size_t dot = domain.find('.');
  if (dot == std::string_view::npos || dot == 0) return start;
  return end;
}

// Every URL holds "://" or "mailto:", or begins "www.", and every
// address has a local part's byte before its '@' (a Shift-JIS character
// may end in '@', never in one of those): a text with none of them holds
// neither, which memchr tells at its speed.
bool mayHoldUrl(std::string_view s) {
  for (std::size_t colon = s.find(':'); colon != std::string_view::npos; colon = s.find(':', colon + 1)) {
    if (s.substr(colon + 1, 2) == "//" || (colon >= 6 && startsWithNoCase(s.substr(colon - 6), "mailto:")))
      return true;
  }
  for (std::size_t at = s.find('@', 1); at != std::string_view::npos; at = s.find('@', at + 1)) {
    if (isLocalByte(static_cast<unsigned char>(s[at - 1]))) return true;
  }
  for (std::size_t dot = s.find('.', 3); dot != std::string_view::npos; dot = s.find('.', dot + 1)) {
    if (startsWithNoCase(s.substr(dot - 3), "www.")) return true;
  }
  return false;
}

}  // namespace

UrlSpan nextUrlSpan(std::string_view line, std::size_t from, const CharModel& model) {
  const std::size_t n = line.size();
  // Asked of a text's first search only: a search that goes on after a URL
  // costs the distance to the next, and a filter over the rest each time
  // would make a line of many URLs quadratic.
  if (from >= n || (from == 0 && !mayHoldUrl(line))) return {};
  bool afterWord = false;  // the byte before is a letter or digit
  for (std::size_t i = from; i < n;) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x80) {
      if (model.isUtf8()) {
        // Japanese text is mostly bytes past ASCII, none of which begins
        // anything: passed eight at a time.
        ++i;
        for (std::uint64_t eight; i + 8 <= n; i += 8) {
          std::memcpy(&eight, line.data() + i, 8);
          if ((eight & 0x8080808080808080u) != 0x8080808080808080u) break;
        }
      } else {
        i += isLeadByte(c) && i + 1 < n ? 2 : 1;
      }
      afterWord = false;
      continue;
    }
    if (!afterWord && isLocalByte(c)) {
      std::size_t end = urlEnd(line, i);
      if (end != i) return {i, end};
      std::size_t runEnd;
      end = addressEnd(line, i, runEnd);
      if (end != i) return {i, end};
      // No URL or address begins inside this run of address bytes.
      i = runEnd;
      afterWord = runEnd > 0 && isAsciiAlnum(static_cast<unsigned char>(line[runEnd - 1]));
      continue;
    }
    afterWord = isAsciiAlnum(c);
    ++i;
  }
  return {};
}

std::size_t lastUrlSearchStart(std::string_view line, const CharModel& model, std::size_t from,
                               std::size_t before) {
  std::size_t found = std::string_view::npos;
  for (std::size_t p = from; p < line.size() && p < before;) {
    auto first = static_cast<unsigned char>(line[p]);
    if (model.isUtf8()) {
      CodePoint one = decodeUtf8(line, p);
      p += one.valid ? one.length : 1;
    } else {
      p += isLeadByte(first) && p + 1 < line.size() ? 2 : 1;
    }
    if (endsUrlRuns(first) && p <= before) found = p;
  }
  return found;
}

}  // namespace quillo::text
