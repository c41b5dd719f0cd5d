#include "postprocess/simple_stretch.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillo::postprocess {
namespace {

#if defined(__x86_64__) || defined(__i386__)

#define QUILLO_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The bytes a window is compared with, read from memory where the compiler
// cannot make them itself (it would, in registers, on every step). Compares
// are of signed bytes, one instruction each: 0x80 to 0xFF are below 0.
enum Constant {
  kAt,
  k1F,
  k7F,
  kLow4,
  kZero,
  kE3,
  k84,
  kE4,
  kB7,
  kEA,
  kEF,
  k80,
  kBC,
  kBD,
  kA1,
  kC0,
  // The kana isSimpleWide leaves out, by their last two bytes: a
  // bit for each part of them that is a product of a set of high
  // halves of the last byte and a set of low halves (80 and B0, AA
  // to AF, BD and BF, 80, 97 to 9A), and the parts that count after
  // each second byte (80 to 82). Each table twice: an AVX2 lookup
  // reads each half alone.
  kOutHigh,
  kOutLow,
  kOutAfter,
  kConstants
};
struct alignas(32) Vector {
  unsigned char bytes[32];
};
constexpr Vector all(unsigned char c) {
  Vector v{};
  for (unsigned char& b : v.bytes) b = c;
  return v;
}
constexpr Vector twice(std::initializer_list<unsigned char> sixteen) {
  Vector v{};
  std::size_t i = 0;
  for (unsigned char b : sixteen) v.bytes[i] = v.bytes[i + 16] = b, ++i;
  return v;
}
constexpr Vector kWindowConstants[kConstants] = {
    all('@'),
    all(0x1F),
    all(0x7F),
    all(0x0F),
    all(0),
    all(0xE3),
    all(0x84),
    all(0xE4),
    all(0xB7),
    all(0xEA),
    all(0xEF),
    all(0x80),
    all(0xBC),
    all(0xBD),
    all(0xA1),
    all(0xC0),
    twice({0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x10, 0x02, 0x05, 0, 0, 0, 0}),
    twice({0x09, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0x10, 0x12, 0x02, 0x02, 0x06, 0x02, 0x06}),
    twice({0x07, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})};

struct WindowConstants {
  const Vector* table;
  QUILLO_AVX2 __m256i operator[](Constant c) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table + c));
  }
};

QUILLO_AVX2 __m256i load(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
QUILLO_AVX2 __m256i eq(__m256i x, __m256i y) { return _mm256_cmpeq_epi8(x, y); }
QUILLO_AVX2 __m256i gt(__m256i x, __m256i y) { return _mm256_cmpgt_epi8(x, y); }
QUILLO_AVX2 __m256i both(__m256i x, __m256i y) { return _mm256_and_si256(x, y); }
QUILLO_AVX2 __m256i either(__m256i x, __m256i y) { return _mm256_or_si256(x, y); }
QUILLO_AVX2 __m256i butNot(__m256i x, __m256i y) { return _mm256_andnot_si256(y, x); }
QUILLO_AVX2 __m256i lookup(__m256i table, __m256i x, __m256i low4) {
  return _mm256_shuffle_epi8(table, both(x, low4));
}
QUILLO_AVX2 std::uint32_t mask(__m256i x) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }

// What each of the 32 bytes at `at` (readable two bytes further) begins:
// a bit for each that begins a simple ASCII character, one for each that
// begins a simple wide one, and one for each continuation byte.
struct WindowBytes {
  std::uint32_t ascii;
  std::uint32_t wide;
  std::uint32_t continuing;
};

QUILLO_AVX2 WindowBytes classify(const unsigned char* at, const WindowConstants& k) {
  const __m256i v = load(at), b1 = load(at + 1), b2 = load(at + 2);
  const __m256i ascii = butNot(both(gt(v, k[k1F]), gt(k[k7F], v)), eq(v, k[kAt]));
  // U+3000 to U+30FF (b1 up to 83), less what isSimpleWide leaves out.
  __m256i out =
      both(both(lookup(k[kOutHigh], _mm256_srli_epi16(b2, 4), k[kLow4]), lookup(k[kOutLow], b2, k[kLow4])),
           lookup(k[kOutAfter], b1, k[kLow4]));
  __m256i kana = both(both(eq(v, k[kE3]), gt(k[k84], b1)), eq(out, k[kZero]));
  // U+4E00 to U+9FFF: E4 B8 to E9 BF.
  __m256i kanji = either(both(eq(v, k[kE4]), gt(b1, k[kB7])), both(gt(v, k[kE4]), gt(k[kEA], v)));
  __m256i wide = either(kana, kanji);
  // U+FF01 to U+FF60: EF BC 81 to EF BD A0, looked for only where there is an EF.
  if (__m256i forms = eq(v, k[kEF]); !_mm256_testz_si256(forms, forms)) {
    wide = either(wide, both(forms, either(butNot(eq(b1, k[kBC]), eq(b2, k[k80])),
                                           both(eq(b1, k[kBD]), gt(k[kA1], b2)))));
  }
  wide = both(wide, both(gt(k[kC0], b1), gt(k[kC0], b2)));
  return {mask(ascii), mask(wide), mask(gt(k[kC0], v))};
}
#undef QUILLO_AVX2

// The simple characters that begin in a window from its byte `skip` (a
// character's start; the bytes before it are not the stretch's), up to
// the first that is not: bits at their first bytes, ASCII and wide apart,
// and where they end (past the window when the last one runs over).
struct SimpleWindow {
  std::uint32_t ascii;
  std::uint32_t wide;
  unsigned end;
};

inline SimpleWindow simpleWindow(WindowBytes b, unsigned skip) {
  const std::uint32_t after = ~((std::uint32_t{1} << skip) - 1);
  const std::uint32_t ascii = b.ascii & after, wide = b.wide & after;
  // A continuation byte belongs only after a wide character's first byte.
  std::uint32_t bad = ~(ascii | wide | (b.continuing & (wide << 1 | wide << 2))) & after;
  if (bad != 0) {
    auto end = static_cast<unsigned>(std::countr_zero(bad));
    std::uint32_t below = (std::uint32_t{1} << end) - 1;
    return {ascii & below, wide & below, end};
  }
  // A wide character at byte 31 runs two bytes over, one at 30 one.
  return {ascii, wide, 32 + (wide >> 30)};
}

// Takes `window` (at `base`) from `p`, with `columns` taken before it, as
// far as it fits; true when a character in it does not.
inline bool takeWindow(SimpleWindow window, std::size_t base, std::size_t room, std::size_t& p,
                       std::size_t& columns) {
  std::size_t width = static_cast<std::size_t>(std::popcount(window.ascii)) +
                      2 * static_cast<std::size_t>(std::popcount(window.wide));
  if (columns + width <= room) {
    columns += width;
    p = base + window.end;
    return false;
  }
  // The first character that does not fit starts at the longest prefix
  // of the window that does: found in five halvings, whatever the text.
  const std::size_t left = room - columns;
  unsigned fits = 0;
  std::size_t fitting = 0;
  for (unsigned step = 16; step != 0; step /= 2) {
    std::uint32_t part = ((std::uint32_t{1} << step) - 1) << fits;
    std::size_t more = static_cast<std::size_t>(std::popcount(window.ascii & part)) +
                       2 * static_cast<std::size_t>(std::popcount(window.wide & part));
    bool takes = fitting + more <= left;
    fitting = takes ? fitting + more : fitting;
    fits = takes ? fits + step : fits;
  }
  p = base + fits;
  columns += fitting;
  return true;
}

// The stretch from `from` with `taken` columns, 32 bytes a step, the last
// step ending with the line (when it is 34 bytes or more); true when it
// ended at a character that does not fit. Leaves the last two bytes or
// fewer to the caller.
__attribute__((target("avx2"))) bool wideStretch(const unsigned char* bytes, std::size_t n, std::size_t room,
                                                 std::size_t& from, std::size_t& taken) {
  WindowConstants k{kWindowConstants};
  asm("" : "+r"(k.table));  // what it reads is not known here
  std::size_t p = from, columns = taken;
  bool full = false;
  for (;;) {
    // 32 bytes from `p`, or for the line's last bytes the 32 before its
    // last two, from `p` on.
    std::size_t base = p;
    unsigned skip = 0;
    if (p + 34 > n) {
      if (p + 2 >= n) break;
      base = n - 34;
      skip = static_cast<unsigned>(p - base);
    }
    WindowBytes b = classify(bytes + base, k);
    // (Most steps start at their first byte: that case is compiled apart.)
    SimpleWindow window = skip == 0 ? simpleWindow(b, 0) : simpleWindow(b, skip);
    full = takeWindow(window, base, room, p, columns);
    if (full || window.end < 32) break;
  }
  from = p;
  taken = columns;
  return full;
}

#endif

}  // namespace

SimpleStretch simpleStretch(std::string_view line, std::size_t from, std::size_t room, bool wide) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t p = from, columns = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (wide && n >= 34 && wideStretch(bytes, n, room, p, columns)) return {p, columns, true};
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
