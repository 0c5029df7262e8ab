// Alignment, and the carving of caller memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

/// Objects, sample buffers and compiled chunks start on this boundary.
constexpr size_t kAmbiAlignment = 32;

constexpr uint64_t ambiRoundUp(uint64_t value, uint64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

constexpr uint64_t ambiAlignedSize(uint64_t bytes) {
    return ambiRoundUp(bytes, kAmbiAlignment);
}

/// Null counts as aligned.
inline bool ambiIsAligned(const void* memory, size_t alignment = kAmbiAlignment) {
    return reinterpret_cast<uintptr_t>(memory) % alignment == 0;
}

/// Refuses null, and then an address off the boundary.
inline QorAmbiResult ambiCheckMemory(const void* memory, size_t alignment = kAmbiAlignment) {
    if (memory == nullptr) {
        return kAmbiNullPointer;
    }
    return ambiIsAligned(memory, alignment) ? kAmbiOk : kAmbiMisaligned;
}

/// The first aligned address at or after `memory`.
inline void* ambiAlignUp(void* memory) {
    return reinterpret_cast<void*>(ambiAlignedSize(reinterpret_cast<uintptr_t>(memory)));
}

/// Hands out consecutive aligned regions of a block. Without a block it hands out null and only adds up the sizes, so
/// that one function serves an object's size query and its initialisation, and the two cannot disagree.
class AmbiArena {
public:
    explicit AmbiArena(void* block = nullptr) : start(static_cast<std::byte*>(block)) {}

    template <typename T = std::byte>
    T* take(uint64_t count = 1) {
        void* region = start != nullptr ? start + usedBytes : nullptr;
        usedBytes += ambiAlignedSize(count * sizeof(T));
        return static_cast<T*>(region);
    }

    uint64_t used() const { return usedBytes; }

private:
    std::byte* start;
    uint64_t usedBytes = 0;
};
