#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace quillo::platform {
namespace {

struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

std::optional<std::string> convert(Converter& conv, std::string_view s) {
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
  std::string out;
  std::vector<char> buf(s.size() * 3 + 16);
  char* in = const_cast<char*>(s.data());
  std::size_t inLeft = s.size();
  while (true) {
    char* outPtr = buf.data();
    std::size_t outLeft = buf.size();
    std::size_t rc = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), buf.size() - outLeft);
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) return std::nullopt;  // invalid or unconvertible
  }
  char* outPtr = buf.data();
  std::size_t outLeft = buf.size();
  if (iconv(conv.cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.append(buf.data(), buf.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> utf8ToSjis(std::string_view s) {
  static Converter conv("CP932", "UTF-8");
  return convert(conv, s);
}

std::optional<std::string> sjisToUtf8(std::string_view s) {
  static Converter conv("UTF-8", "CP932");
  return convert(conv, s);
}

StreamConverter::StreamConverter(const char* to, const char* from) : cd(iconv_open(to, from)) {}

StreamConverter::~StreamConverter() {
  if (cd != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd));
}

void convertAppend(StreamConverter& conv, std::string_view in, std::string& out, std::string_view replacement,
                   void (*onFailure)(void* context, std::string_view bytes), void* context, bool flush) {
  auto cd = static_cast<iconv_t>(conv.cd);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.append(in);
    return;
  }
  char buf[4096];
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: one character (UTF-8) or one byte that does not
    // convert; it is replaced and the text goes on after it.
    std::size_t bad = 1;
    auto lead = static_cast<unsigned char>(*inPtr);
    if (lead >= 0xC0 && lead < 0xF8) {
      std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      bad = want <= inLeft ? want : inLeft;
    }
    if (onFailure) onFailure(context, std::string_view(inPtr, bad));
    if (!replacement.empty()) convertAppend(conv, replacement, out, {}, nullptr, nullptr, false);
    inPtr += bad;
    inLeft -= bad;
  }
  if (flush) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, sizeof buf - outLeft);
  }
}

bool isAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A name changes its bytes only where converting it back gives the same
// bytes, so that no two host names meet in one name on the other side.
std::string hostToDos(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  if (auto r = utf8ToSjis(s)) {
    if (sjisToUtf8(*r) == s) return *r;
  }
  return std::string(s);
}

std::string dosToHost(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  if (auto r = sjisToUtf8(s)) {
    if (utf8ToSjis(*r) == s) return *r;
  }
  return std::string(s);
}

}  // namespace quillo::platform
