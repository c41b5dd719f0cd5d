// The test program's global allocation functions: ordinary malloc and free,
// except that an armed allocation fault makes the chosen allocation fail.
#include <cstdlib>
#include <new>

#include "platform/faults.h"

namespace {

void* allocate(std::size_t n) {
  if (quillo::platform::injectFault(quillo::platform::FaultOp::Allocate)) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
