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

// The three tables, as sixteen bytes each.
struct Tables {
  std::uint8_t byte1High[16], byte1Low[16], byte2High[16];
};
constexpr Tables makeTables() {
  const std::uint8_t big = kCarry | kTooLarge | kTooLarge1000;
  const std::uint8_t cont8 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
  const std::uint8_t cont9 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
  const std::uint8_t contAB = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
  return Tables{{kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
                 kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                 kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4},
                {kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                 kCarry | kTooLarge, big, big, big, big, big, big, big, big, big | kSurrogate, big, big},
                {kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                 cont8, cont9, contAB, contAB, kTooShort, kTooShort, kTooShort, kTooShort}};
}
constexpr Tables kTables = makeTables();
// Where a chunk ending in these bytes leaves a sequence open: subtracted
// from its last three bytes, what remains is the lead bytes still open.
alignas(16) constexpr std::uint8_t kLastBytes[16] = {0xFF, 0xFF,     0xFF,     0xFF,    0xFF, 0xFF,
                                                     0xFF, 0xFF,     0xFF,     0xFF,    0xFF, 0xFF,
                                                     0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

__attribute__((target("ssse3"))) __m128i load16(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("ssse3"))) void feedChunks(Utf8Validator& v, const std::uint8_t* p,
                                                 std::size_t chunks) {
  const __m128i byte1High = load16(kTables.byte1High);
  const __m128i byte1Low = load16(kTables.byte1Low);
  const __m128i byte2High = load16(kTables.byte2High);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i lastBytes = load16(kLastBytes);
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

// The same, thirty-two bytes a step, for chunks in pairs. The state stays
// in sixteen-byte form between calls: the last chunk in the high half.
__attribute__((target("avx2"))) __m256i twice(const std::uint8_t* p) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) void feedChunkPairs(Utf8Validator& v, const std::uint8_t* p,
                                                    std::size_t pairs) {
  const __m256i byte1High = twice(kTables.byte1High);
  const __m256i byte1Low = twice(kTables.byte1Low);
  const __m256i byte2High = twice(kTables.byte2High);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i lastBytes =
      _mm256_inserti128_si256(_mm256_set1_epi8(static_cast<char>(0xFF)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastBytes)), 1);
  __m256i previous = twice(v.previous);
  __m256i errors = _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(v.errors)));
  errors = _mm256_inserti128_si256(errors, _mm_setzero_si128(), 1);
  __m256i incomplete = twice(v.incomplete);
  __m256i any = _mm256_setzero_si256();
  for (std::size_t i = 0; i < pairs; ++i, p += 32) {
    __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    any = _mm256_or_si256(any, input);
    if (_mm256_movemask_epi8(input) == 0) {
      errors = _mm256_or_si256(errors, incomplete);
    } else {
      // The 32 bytes before each byte's place: the previous step's high half, then this step's low half.
      __m256i before = _mm256_permute2x128_si256(previous, input, 0x21);
      __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
      __m256i special = _mm256_and_si256(
          _mm256_and_si256(
              _mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
              _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble))),
          _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble)));
      __m256i prev2 = _mm256_alignr_epi8(input, before, 14);
      __m256i prev3 = _mm256_alignr_epi8(input, before, 13);
      __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
      __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
      __m256i mustContinue =
          _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
      errors = _mm256_or_si256(errors, _mm256_xor_si256(mustContinue, special));
    }
    // Only the last three bytes of the high half can leave a sequence open.
    incomplete = _mm256_subs_epu8(input, lastBytes);
    previous = input;
  }
  if (_mm256_movemask_epi8(any) != 0) v.high = true;
  __m128i folded = _mm_or_si128(_mm256_castsi256_si128(errors), _mm256_extracti128_si256(errors, 1));
  _mm_store_si128(reinterpret_cast<__m128i*>(v.previous), _mm256_extracti128_si256(previous, 1));
  _mm_store_si128(reinterpret_cast<__m128i*>(v.errors), folded);
  _mm_store_si128(reinterpret_cast<__m128i*>(v.incomplete), _mm256_extracti128_si256(incomplete, 1));
}

// Whole chunks, in pairs where the processor has AVX2.
void feedWhole(Utf8Validator& v, const std::uint8_t* p, std::size_t chunks) {
  if (v.wide && chunks >= 2) {
    feedChunkPairs(v, p, chunks / 2);
    p += chunks / 2 * 32;
    chunks %= 2;
  }
  if (chunks > 0) feedChunks(v, p, chunks);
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
  v.wide = v.vector && __builtin_cpu_supports("avx2");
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
  feedWhole(v, p, n / 16);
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
