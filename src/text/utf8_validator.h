// Validating UTF-8 as it streams past, block by block, at the speed of
// reading it: whether the bytes so far are valid UTF-8 (no overlong form,
// no surrogate, nothing above U+10FFFF) and whether any was not ASCII. A
// sequence cut at a block's end goes on in the next; one that the text
// ends in is invalid. Where the processor has SSSE3, sixteen bytes are
// checked at once; where it has AVX2, thirty-two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillo::text {

struct Utf8Validator {
  bool vector = false;  // the sixteen-byte path
  bool wide = false;    // and thirty-two bytes at once on it
  bool high = false;    // a byte above 0x7F was seen
  bool failed = false;
  // The sixteen-byte path: the last chunk, the errors found, whether that
  // chunk ended inside a sequence, and bytes waiting for a whole chunk.
  alignas(16) std::uint8_t previous[16] = {};
  alignas(16) std::uint8_t errors[16] = {};
  alignas(16) std::uint8_t incomplete[16] = {};
  std::uint8_t waiting[16] = {};
  std::size_t waitingSize = 0;
  // The byte-wise path: continuation bytes still wanted, and the range the
  // next one must lie in.
  int wanted = 0;
  std::uint8_t low = 0x80, highest = 0xBF;
};

Utf8Validator makeUtf8Validator();

void feedUtf8(Utf8Validator& validator, std::string_view bytes);

// After the last block: whether the whole text was valid.
bool finishUtf8(Utf8Validator& validator);

// Whether every byte fed so far belongs to valid UTF-8 (a sequence may
// still be open).
bool validSoFar(const Utf8Validator& validator);

}  // namespace quillo::text
