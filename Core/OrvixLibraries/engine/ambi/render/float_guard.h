#pragma once

#include <xmmintrin.h>

#include <cstdint>

/// For its lifetime the vector unit rounds to nearest, raises no exception and treats subnormal numbers as zero, so
/// that decaying recursive filters cost no more than busy ones.
class AmbiFloatGuard {
public:
    AmbiFloatGuard() : callersWord(_mm_getcsr()) { load((callersWord & ~kFlagsAndRounding) | kMasksAndFlushing); }
    ~AmbiFloatGuard() { load(callersWord); }

    AmbiFloatGuard(const AmbiFloatGuard&) = delete;
    AmbiFloatGuard& operator=(const AmbiFloatGuard&) = delete;

private:
    static constexpr uint32_t kFlagsAndRounding = 0x603F;
    static constexpr uint32_t kMasksAndFlushing = 0x9FC0;

    /// Loading the word stalls the processor; reading it does not.
    static void load(uint32_t word) {
        if (_mm_getcsr() != word) {
            _mm_setcsr(word);
        }
    }

    uint32_t callersWord;
};
