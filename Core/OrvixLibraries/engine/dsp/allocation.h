// How engine objects get their memory: out of one caller block, or piece by piece from a callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

/// Answers `size` bytes of any alignment, or null. `reserved` is always null.
using OrvixAllocFn = void* (*)(uint32_t size, void* reserved, void* ctx);
using OrvixReleaseFn = void (*)(void* memory, void* ctx);

struct OrvixAllocator {
    OrvixAllocFn alloc;
    OrvixReleaseFn release;
    void* ctx;
};

/// What is left of a caller block.
struct OrvixBumpBlock {
    uint64_t next;
    int32_t remaining;
};

/// Every engine object starts on a multiple of this, and every size query includes this much slack to get there.
inline constexpr uint32_t kOrvixAlignment = 8;

constexpr uint32_t orvixAlignSize(size_t bytes) {
    return static_cast<uint32_t>((bytes + kOrvixAlignment - 1) / kOrvixAlignment * kOrvixAlignment);
}

inline bool orvixIsAligned(const void* memory) {
    return reinterpret_cast<uintptr_t>(memory) % kOrvixAlignment == 0;
}

/// The first aligned address at or after `memory`.
template <class T = void>
T* orvixAlignUp(void* memory) {
    return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(memory) + kOrvixAlignment - 1) &
                                ~uintptr_t{kOrvixAlignment - 1});
}

/// The `OrvixAllocFn` whose context is an `OrvixBumpBlock`: aligned pieces in request order, never given back.
/// A request that does not fit answers null and changes nothing.
void* orvixBumpAlloc(uint32_t size, void* reserved, void* bumpBlock);

/// The memory source of one create call. Pieces come aligned; a callback is asked for each piece plus the slack.
class OrvixArena {
public:
    /// For creates that take a callback and its context: a block, when given, wins.
    OrvixArena(void* block, uint32_t blockSize, OrvixAllocFn alloc, void* ctx);

    /// For creates that take an allocator record: the allocator, when given, wins.
    OrvixArena(void* block, uint32_t blockSize, const OrvixAllocator* allocator);

    /// Uninitialised bytes; null when the source is exhausted or there is none.
    void* take(uint32_t bytes);

    /// A value-initialised object in a piece of `kBytes`, or null.
    template <class T, uint32_t kBytes = sizeof(T)>
    T* create() {
        static_assert(sizeof(T) <= kBytes && alignof(T) <= kOrvixAlignment);
        void* memory = take(kBytes);
        return memory != nullptr ? new (memory) T{} : nullptr;
    }

    /// The whole of a stage that is one object and whose size query answers `kSize`, slack included.
    template <class T, uint32_t kSize>
    T* createWhole() {
        return create<T, kSize - kOrvixAlignment>();
    }

private:
    OrvixBumpBlock bump{};
    OrvixAllocator callback{};
};
