#pragma once

#include <cstdint>

/// The 64-bit FNV-1a hash (Fowler, Noll, Vo) of the characters added so far.
class Fnv1a {
public:
    constexpr void Add(uint32_t character) { hash = (hash ^ character) * kPrime; }
    constexpr uint64_t Get() const { return hash; }

private:
    static constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325;
    static constexpr uint64_t kPrime = 0x100000001b3;

    uint64_t hash = kOffsetBasis;
};
