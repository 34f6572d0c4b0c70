#pragma once

#include <cstdint>

namespace rk::test {

/// Heap allocations made by this process so far, on any thread (every global operator new counts).
uint64_t AllocationCount();

/// Counts the allocations made between its construction and Count().
class AllocationScope {
public:
    AllocationScope() : mStart(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - mStart; }

private:
    uint64_t mStart;
};

} // namespace rk::test
