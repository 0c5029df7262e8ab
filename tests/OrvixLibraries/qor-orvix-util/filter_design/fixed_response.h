// Reads fixed-point filters back, as their receivers do.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>

#include "engine/orvix_tuning.h"

namespace test {

// Gives the word times 2^(shift - 32), so 1 << 30 with shift 2 reads as 1. The shift is cast first
// because an unsigned shift - 32 would wrap for shifts below 32.
inline double FromWord(int32_t word, uint32_t shift) {
    return std::ldexp(word, static_cast<int>(shift) - 32);
}

struct Biquad {
    explicit Biquad(const int32_t* words) : Biquad(words[0], words[1], words[2], words[3], words[4], words[5]) {}
    explicit Biquad(const OrvixFixedSection& s)
        : Biquad(s.shift, s.values[0], s.values[1], s.values[2], s.values[3], s.values[4]) {}
    // A first-order section stores b0, b1 and c1, so its third value becomes c1 and both
    // second-order terms are 0.
    explicit Biquad(const OrvixFixedFirstOrder& s) : Biquad(s.shift, s.values[0], s.values[1], 0, s.values[2], 0) {}

    double GainDb(double hz, double rate) const {
        // z stands for the unit delay z^-1, hence the negative angle. The feedback terms are
        // stored with the sign that makes the denominator 1 - c1 z - c2 z².
        const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
        return 20 * std::log10(std::abs((b0 + (b1 + b2 * z) * z) / (1.0 - (c1 + c2 * z) * z)));
    }

    /// Both poles lie inside the unit circle.
    bool IsStable() const { return std::abs(c2) < 1 && std::abs(c1) < 1 - c2; }

    double b0, b1, b2, c1, c2;

private:
    Biquad(uint32_t shift, int32_t wordB0, int32_t wordB1, int32_t wordB2, int32_t wordC1, int32_t wordC2)
        : b0(FromWord(wordB0, shift)),
          b1(FromWord(wordB1, shift)),
          b2(FromWord(wordB2, shift)),
          c1(FromWord(wordC1, shift)),
          c2(FromWord(wordC2, shift)) {}
};

// The half-power point, 10 log10(0.5).
inline constexpr double kCornerDb = -3.0103;

}  // namespace test
