#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operators live in the same object file as AllocationCount, so any binary that reads
// the counter also links the hook; and alone, without their callers: seen next to them, GCC pairs the
// inlined malloc and free and warns about a mismatch that is not there.
namespace {
std::atomic<uint64_t> sAllocations{0};

void* Allocate(std::size_t pSize) {
    sAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(pSize == 0 ? 1 : pSize)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t pSize, std::align_val_t pAlign) {
    sAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(pAlign);
    const std::size_t size = (pSize + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size == 0 ? align : size)) return p;
    throw std::bad_alloc();
}
} // namespace

uint64_t rk::test::AllocationCount() {
    return sAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t pSize) {
    return Allocate(pSize);
}
void* operator new[](std::size_t pSize) {
    return Allocate(pSize);
}
void* operator new(std::size_t pSize, const std::nothrow_t&) noexcept {
    try {
        return Allocate(pSize);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t pSize, const std::nothrow_t&) noexcept {
    try {
        return Allocate(pSize);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t pSize, std::align_val_t pAlign) {
    return AllocateAligned(pSize, pAlign);
}
void* operator new[](std::size_t pSize, std::align_val_t pAlign) {
    return AllocateAligned(pSize, pAlign);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
