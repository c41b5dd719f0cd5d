#include "postprocess/simple_stretch.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillo::postprocess {
namespace {

#if defined(__x86_64__) || defined(__i386__)

// The simple characters that begin in the 32 bytes at a character's start
// (readable two bytes further), up to the first that is not: bits at their
// first bytes, ASCII and wide apart, and the bytes they take (past 32 when
// the last one runs over).
struct SimpleWindow {
  std::uint32_t ascii;
  std::uint32_t wide;
  unsigned size;
};

#define QUILLO_AVX2 __attribute__((target("avx2"), always_inline)) inline
QUILLO_AVX2 __m256i load(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// Every byte `c`, read from memory: the compiler makes the constants of a
// loop this size in registers on every step otherwise.
template <unsigned char c>
struct Splat {
  alignas(32) static constexpr unsigned char bytes[32] = {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c,
                                                          c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
};
template <unsigned char c>
QUILLO_AVX2 __m256i all() {
  const unsigned char* bytes = Splat<c>::bytes;
  asm("" : "+r"(bytes));  // the compiler may not know what it reads
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}
template <unsigned char c>
QUILLO_AVX2 __m256i eq(__m256i x) {
  return _mm256_cmpeq_epi8(x, all<c>());
}
// Compares as signed bytes, one instruction each: 0x80 to 0xFF are below 0.
template <unsigned char c>
QUILLO_AVX2 __m256i gt(__m256i x) {
  return _mm256_cmpgt_epi8(x, all<c>());
}
template <unsigned char c>
QUILLO_AVX2 __m256i lt(__m256i x) {
  return _mm256_cmpgt_epi8(all<c>(), x);
}
QUILLO_AVX2 __m256i both(__m256i x, __m256i y) { return _mm256_and_si256(x, y); }
QUILLO_AVX2 __m256i either(__m256i x, __m256i y) { return _mm256_or_si256(x, y); }
// The entry of a sixteen-byte table (twice, for each half) at every byte's low four bits.
QUILLO_AVX2 __m256i lookup(const unsigned char* table, __m256i x) {
  return _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(table)),
                             _mm256_and_si256(x, all<0x0F>()));
}
QUILLO_AVX2 std::uint32_t mask(__m256i x) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }
#undef QUILLO_AVX2

// The kana isSimpleWide leaves out, by their last two bytes: a bit for
// each part of them that is a product of a set of high halves of the last
// byte and a set of low halves (80 and B0, AA to AF, BD and BF, 80, 97 to
// 9A), and the parts that count after each second byte (80, 81, 82).
#define QUILLO_SIXTEEN(...) \
  { __VA_ARGS__, __VA_ARGS__ }
alignas(32) constexpr unsigned char kKanaOutHigh[32] = QUILLO_SIXTEEN(0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x10,
                                                                      0x02, 0x05, 0, 0, 0, 0);
alignas(32) constexpr unsigned char kKanaOutLow[32] = QUILLO_SIXTEEN(0x09, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0x10,
                                                                     0x12, 0x02, 0x02, 0x06, 0x02, 0x06);
alignas(32) constexpr unsigned char kKanaOutAfter[32] = QUILLO_SIXTEEN(0x07, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0,
                                                                       0, 0, 0, 0, 0, 0);
#undef QUILLO_SIXTEEN

__attribute__((target("avx2"))) inline SimpleWindow simpleWindow(const unsigned char* at) {
  const __m256i v = load(at), b1 = load(at + 1), b2 = load(at + 2);
  const __m256i ascii = _mm256_andnot_si256(eq<'@'>(v), both(gt<0x1F>(v), lt<0x7F>(v)));
  // U+3000 to U+30FF (b1 up to 83), less what isSimpleWide leaves out.
  __m256i out = both(both(lookup(kKanaOutHigh, _mm256_srli_epi16(b2, 4)), lookup(kKanaOutLow, b2)),
                     lookup(kKanaOutAfter, b1));
  __m256i kana = both(both(eq<0xE3>(v), lt<0x84>(b1)), _mm256_cmpeq_epi8(out, _mm256_setzero_si256()));
  // U+4E00 to U+9FFF: E4 B8 to E9 BF.
  __m256i kanji = either(both(eq<0xE4>(v), gt<0xB7>(b1)), both(gt<0xE4>(v), lt<0xEA>(v)));
  // U+FF01 to U+FF60: EF BC 81 to EF BD A0.
  __m256i forms = both(
      eq<0xEF>(v), either(_mm256_andnot_si256(eq<0x80>(b2), eq<0xBC>(b1)), both(eq<0xBD>(b1), lt<0xA1>(b2))));
  __m256i wide = both(either(either(kana, kanji), forms), both(lt<0xC0>(b1), lt<0xC0>(b2)));
  std::uint32_t a = mask(ascii), w = mask(wide), c = mask(lt<0xC0>(v));
  // A continuation byte belongs only after a wide character's first byte.
  std::uint32_t bad = ~(a | w | (c & (w << 1 | w << 2)));
  if (bad != 0) {
    auto size = static_cast<unsigned>(std::countr_zero(bad));
    std::uint32_t below = (std::uint32_t{1} << size) - 1;
    return {a & below, w & below, size};
  }
  return {a, w, 32u + (w >> 31 != 0 ? 2u : (w >> 30 & 1u) != 0 ? 1u : 0u)};
}

__attribute__((target("avx2"))) bool wideStretch(const unsigned char* bytes, std::size_t n, std::size_t room,
                                                 std::size_t& p, std::size_t& columns) {
  while (p + 34 <= n) {
    SimpleWindow window = simpleWindow(bytes + p);
    std::size_t width = static_cast<std::size_t>(std::popcount(window.ascii)) +
                        2 * static_cast<std::size_t>(std::popcount(window.wide));
    if (columns + width <= room) {
      columns += width;
      p += window.size;
      if (window.size < 32) return false;
      continue;
    }
    // The character that does not fit is in this window.
    std::size_t left = room - columns;
    for (std::uint32_t starts = window.ascii | window.wide;; starts &= starts - 1) {
      auto i = static_cast<unsigned>(std::countr_zero(starts));
      std::size_t one = (window.wide >> i & 1u) + 1;
      if (one > left) {
        p += i;
        columns = room - left;
        return true;
      }
      left -= one;
    }
  }
  return false;
}

#endif

}  // namespace

SimpleStretch simpleStretch(std::string_view line, std::size_t from, std::size_t room, bool wide) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t p = from, columns = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (wide && n - p >= 34 && wideStretch(bytes, n, room, p, columns)) return {p, columns, true};
  if (wide && p + 34 <= n) return {p, columns, false};  // it stopped at a character that is not simple
#else
  static_cast<void>(wide);
#endif
  // One character at a time: the line's last bytes, or every byte without AVX2.
  for (std::size_t size; p < n && (size = simpleSizeAt(line, p)) != 0; p += size) {
    std::size_t width = size == 1 ? 1 : 2;
    if (columns + width > room) return {p, columns, true};
    columns += width;
  }
  return {p, columns, false};
}

std::size_t simpleColumns(std::string_view simple) {
  std::size_t columns = 0;
  for (char c : simple) columns += static_cast<unsigned char>(c) < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
  return columns;
}

}  // namespace quillo::postprocess
