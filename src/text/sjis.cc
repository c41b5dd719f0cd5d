#include "text/sjis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillo::text {

std::string toLowerSjis(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (isLeadByte(c) && i + 1 < out.size()) {
      ++i;  // the pair stays as it is
    } else if (isUpperLetter(c)) {
      out[i] = static_cast<char>(c + 0x20);
    }
  }
  return out;
}

std::string_view nextCharUnit(std::string_view list, std::size_t& position) {
  std::size_t i = position;
  if (i >= list.size()) return {};
  if (i + 1 < list.size() && isLeadByte(static_cast<unsigned char>(list[i])) &&
      isTrailByte(static_cast<unsigned char>(list[i + 1]))) {
    position += 2;
    return list.substr(i, 2);
  }
  position += 1;
  return list.substr(i, 1);
}

std::size_t charUnitIndex(std::string_view unit, std::string_view list) {
  std::size_t position = 0;
  for (std::size_t index = 0; position < list.size(); ++index) {
    if (nextCharUnit(list, position) == unit) return index;
  }
  return kNoUnit;
}

std::size_t leadRunBeforeSlow(std::string_view s, std::size_t floor, std::size_t end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = end;
  // Most runs are a few bytes (a trail byte is in the lead range about one
  // time in three): those one at a time, before any vector is set up.
  for (int step = 0; step < 4; ++step, --i) {
    if (i == floor || !isLeadByte(bytes[i - 1])) return end - i;
  }
#if defined(__SSE2__)
  // Sixteen at a time: flipping 0x20 makes the two lead ranges one,
  // 0xA1..0xDC. Kanji text has long runs of lead-range bytes.
  const __m128i flip = _mm_set1_epi8(0x20), low = _mm_set1_epi8(static_cast<char>(0xA1));
  const __m128i span = _mm_set1_epi8(0xDC - 0xA1);
  while (i - floor >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 16));
    __m128i x = _mm_sub_epi8(_mm_xor_si128(v, flip), low);
    auto leads = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, span), x)));
    if (leads != 0xFFFF) return end - i + static_cast<std::size_t>(__builtin_clz(~leads << 16));
    i -= 16;
  }
#endif
  while (i > floor && isLeadByte(bytes[i - 1])) --i;
  return end - i;
}

std::size_t charStartBefore(std::string_view s, std::size_t floor, std::size_t end) {
  auto leadsBefore = [&](std::size_t to) { return leadRunBefore(s, floor, to); };
  if (end - floor < 2) return floor;
  if (std::size_t leads = leadsBefore(end); leads != 0) return leads % 2 == 0 ? end - 2 : end - 1;
  return leadsBefore(end - 1) % 2 != 0 ? end - 2 : end - 1;
}

}  // namespace quillo::text
