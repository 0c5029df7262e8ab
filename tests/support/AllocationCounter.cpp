/*
 * Replaces the global `operator new` and `operator delete`, so that allocations pass through one
 * function that counts them by thread. An `AllocationCounter` notes the totals when it is made and
 * later returns the difference. Freeing does not lower the totals, and counters can be nested. One
 * must be read on the thread that made it, since another thread has other totals.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Initialised with constants, so they are ready even for allocations made by static constructors.
thread_local size_t allocationCount = 0;
thread_local size_t allocatedBytes = 0;

constexpr std::align_val_t kDefaultAlignment{__STDCPP_DEFAULT_NEW_ALIGNMENT__};

// Counts the request before it is tried, so a failed one counts too. A request for 0 bytes adds
// one allocation and no bytes, though it takes one byte.
void* Allocate(size_t size, std::align_val_t alignment) noexcept {
    ++allocationCount;
    allocatedBytes += size;
    // `posix_memalign` refuses an alignment smaller than a pointer.
    const size_t boundary = std::max(static_cast<size_t>(alignment), sizeof(void*));
#ifdef _WIN32
    return _aligned_malloc(std::max<size_t>(size, 1), boundary);
#else
    void* memory = nullptr;
    return posix_memalign(&memory, boundary, std::max<size_t>(size, 1)) == 0 ? memory : nullptr;
#endif
}

void* AllocateOrThrow(size_t size, std::align_val_t alignment) {
    void* memory = Allocate(size, alignment);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

// Must match `Allocate`: memory from `_aligned_malloc` may not go to `free`.
void Free(void* memory) noexcept {
#ifdef _WIN32
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

}  // namespace

// Every form is replaced: the sanitizers' own do not forward to one another as the standard library's do.
// clang-format off
void* operator new(size_t n) { return AllocateOrThrow(n, kDefaultAlignment); }
void* operator new[](size_t n) { return AllocateOrThrow(n, kDefaultAlignment); }
void* operator new(size_t n, std::align_val_t a) { return AllocateOrThrow(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateOrThrow(n, a); }
// The nothrow forms hand the null pointer on to the caller.
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, kDefaultAlignment); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, kDefaultAlignment); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, a); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Free(p); }
// clang-format on

namespace test {

AllocationCounter::AllocationCounter() : countAtStart(allocationCount), bytesAtStart(allocatedBytes) {}

size_t AllocationCounter::Count() const {
    return allocationCount - countAtStart;
}

size_t AllocationCounter::Bytes() const {
    return allocatedBytes - bytesAtStart;
}

}  // namespace test
