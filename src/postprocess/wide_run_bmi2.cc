// The wide run with BMI2, where two keys are one instruction: this file
// alone is compiled for it, and runs only where the processor has it.
#include "postprocess/wide_run.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace quillo::postprocess {

WideRun wideRunBmi2(const unsigned char* bytes, std::size_t n, std::size_t room, const std::uint64_t* wide,
                    std::size_t p, std::size_t columns) {
  auto keys = [](std::uint64_t eight) { return static_cast<unsigned>(_pext_u64(eight, 0x3F3F0F3F3F0Full)); };
  return wideRunWith(keys, bytes, n, room, wide, p, columns);
}

}  // namespace quillo::postprocess
#endif
