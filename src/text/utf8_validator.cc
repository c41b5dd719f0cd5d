#include "text/utf8_validator.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLO_UTF8_VECTOR 1
#endif

namespace quillo::text {
namespace {

// The byte-wise path: one state machine step a byte.
void feedBytes(Utf8Validator& v, const std::uint8_t* p, std::size_t n) {
  for (const std::uint8_t* end = p + n; p < end && !v.failed; ++p) {
    std::uint8_t c = *p;
    if (v.wanted > 0) {
      if (c < v.low || c > v.highest) {
        v.failed = true;
        return;
      }
      --v.wanted;
      v.low = 0x80;
      v.highest = 0xBF;
      continue;
    }
    if (c < 0x80) continue;
    v.high = true;
    if (c >= 0xC2 && c <= 0xDF) {
      v.wanted = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      v.wanted = 2;
      if (c == 0xE0) v.low = 0xA0;      // overlong
      if (c == 0xED) v.highest = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      v.wanted = 3;
      if (c == 0xF0) v.low = 0x90;      // overlong
      if (c == 0xF4) v.highest = 0x8F;  // above U+10FFFF
    } else {
      v.failed = true;
    }
  }
}

#ifdef QUILLO_UTF8_VECTOR
// Each chunk is checked against the byte before it (its high and low
// nibble) and its own high nibble: three table lookups whose common bits
// name an error, and the positions that must continue a three- or
// four-byte sequence.
constexpr std::uint8_t kTooShort = 1 << 0;   // a lead byte or ASCII, then a lead byte or ASCII
constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF then a continuation
constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0, C1 then a continuation
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;   // a continuation after a continuation (checked below)
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("ssse3"))) __m128i table(std::uint8_t a0, std::uint8_t a1, std::uint8_t a2,
                                               std::uint8_t a3, std::uint8_t a4, std::uint8_t a5,
                                               std::uint8_t a6, std::uint8_t a7, std::uint8_t a8,
                                               std::uint8_t a9, std::uint8_t a10, std::uint8_t a11,
                                               std::uint8_t a12, std::uint8_t a13, std::uint8_t a14,
                                               std::uint8_t a15) {
  return _mm_setr_epi8(
      static_cast<char>(a0), static_cast<char>(a1), static_cast<char>(a2), static_cast<char>(a3),
      static_cast<char>(a4), static_cast<char>(a5), static_cast<char>(a6), static_cast<char>(a7),
      static_cast<char>(a8), static_cast<char>(a9), static_cast<char>(a10), static_cast<char>(a11),
      static_cast<char>(a12), static_cast<char>(a13), static_cast<char>(a14), static_cast<char>(a15));
}

__attribute__((target("ssse3"))) void feedChunks(Utf8Validator& v, const std::uint8_t* p,
                                                 std::size_t chunks) {
  const __m128i byte1High =
      table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
            kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
            kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
  const std::uint8_t big = kCarry | kTooLarge | kTooLarge1000;
  const __m128i byte1Low =
      table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
            kCarry | kTooLarge, big, big, big, big, big, big, big, big, big | kSurrogate, big, big);
  const std::uint8_t cont8 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
  const std::uint8_t cont9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
  const std::uint8_t contAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
  const __m128i byte2High =
      table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, cont8,
            cont9, contAB, contAB, kTooShort, kTooShort, kTooShort, kTooShort);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  // Where a chunk ending in these bytes leaves a sequence open.
  const __m128i lastBytes =
      _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                    static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  __m128i previous = _mm_load_si128(reinterpret_cast<const __m128i*>(v.previous));
  __m128i errors = _mm_load_si128(reinterpret_cast<const __m128i*>(v.errors));
  __m128i incomplete = _mm_load_si128(reinterpret_cast<const __m128i*>(v.incomplete));
  __m128i any = _mm_setzero_si128();
  for (std::size_t i = 0; i < chunks; ++i, p += 16) {
    __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    any = _mm_or_si128(any, input);
    if (_mm_movemask_epi8(input) == 0) {
      errors = _mm_or_si128(errors, incomplete);  // ASCII cannot go on with an open sequence
    } else {
      __m128i prev1 = _mm_alignr_epi8(input, previous, 15);
      __m128i special = _mm_and_si128(
          _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                        _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, nibble))),
          _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(input, 4), nibble)));
      __m128i prev2 = _mm_alignr_epi8(input, previous, 14);
      __m128i prev3 = _mm_alignr_epi8(input, previous, 13);
      __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
      __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
      __m128i mustContinue =
          _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
      errors = _mm_or_si128(errors, _mm_xor_si128(mustContinue, special));
    }
    incomplete = _mm_subs_epu8(input, lastBytes);
    previous = input;
  }
  if (_mm_movemask_epi8(any) != 0) v.high = true;
  _mm_store_si128(reinterpret_cast<__m128i*>(v.previous), previous);
  _mm_store_si128(reinterpret_cast<__m128i*>(v.errors), errors);
  _mm_store_si128(reinterpret_cast<__m128i*>(v.incomplete), incomplete);
}
#endif

bool anySet(const std::uint8_t (&bytes)[16]) {
  std::uint8_t all = 0;
  for (std::uint8_t b : bytes) all |= b;
  return all != 0;
}

}  // namespace

Utf8Validator makeUtf8Validator() {
  Utf8Validator v;
#ifdef QUILLO_UTF8_VECTOR
  v.vector = __builtin_cpu_supports("ssse3");
#endif
  return v;
}

void feedUtf8(Utf8Validator& v, std::string_view bytes) {
  if (bytes.empty()) return;  // its data may be null
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t n = bytes.size();
  if (!v.vector) return feedBytes(v, p, n);
#ifdef QUILLO_UTF8_VECTOR
  if (v.waitingSize > 0) {
    std::size_t take = std::min(n, 16 - v.waitingSize);
    std::memcpy(v.waiting + v.waitingSize, p, take);
    v.waitingSize += take;
    p += take;
    n -= take;
    if (v.waitingSize < 16) return;
    feedChunks(v, v.waiting, 1);
    v.waitingSize = 0;
  }
  feedChunks(v, p, n / 16);
  std::size_t rest = n % 16;
  std::memcpy(v.waiting, p + n - rest, rest);
  v.waitingSize = rest;
#endif
}

bool finishUtf8(Utf8Validator& v) {
  if (!v.vector) {
    if (v.wanted > 0) v.failed = true;
    return !v.failed;
  }
#ifdef QUILLO_UTF8_VECTOR
  // The last bytes, padded with ASCII: a sequence left open is too short.
  std::uint8_t last[16] = {};
  std::memcpy(last, v.waiting, v.waitingSize);
  v.waitingSize = 0;
  feedChunks(v, last, 1);
#endif
  return validSoFar(v);
}

bool validSoFar(const Utf8Validator& v) { return v.vector ? !anySet(v.errors) : !v.failed; }

}  // namespace quillo::text
