#include "platform/prefs/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operators live alone in this file: seen next to their callers, GCC pairs the
// inlined malloc and free and warns about a mismatch that is not there.
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t pSize) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(pSize == 0 ? 1 : pSize)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t pSize) {
    return operator new(pSize);
}
void operator delete(void* pMemory) noexcept {
    std::free(pMemory);
}
void operator delete[](void* pMemory) noexcept {
    std::free(pMemory);
}
void operator delete(void* pMemory, std::size_t) noexcept {
    std::free(pMemory);
}
void operator delete[](void* pMemory, std::size_t) noexcept {
    std::free(pMemory);
}

namespace rk::test {

long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

} // namespace rk::test
