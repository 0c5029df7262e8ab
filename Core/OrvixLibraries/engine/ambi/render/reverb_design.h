// The filters and the line lengths of the room reverb.
#pragma once

#include <cstdint>
#include <span>

#include "engine/ambi/dsp/biquad.h"

enum class AmbiFilterType : uint32_t { kHighPass = 0, kHighShelf = 4, kLowShelf = 5, kNone = 7 };

struct AmbiFilterDesign {
    AmbiFilterType type = AmbiFilterType::kNone;
    float sampleRate = 48000;
    float frequency = 1000;
    float gainDb = 0;
    float q = 1;  ///< The slope of a shelf. The high-pass is always a Butterworth one.

    bool operator==(const AmbiFilterDesign&) const = default;
};

struct AmbiDesignedBiquad {
    AmbiBiquad biquad;
    AmbiFilterDesign design;
};

/// Designs the filter by R. Bristow-Johnson's Audio EQ Cookbook. It stays as it is when it already has this design, or
/// when the frequency is not below half the rate.
void ambiReverbDesignFilter(AmbiDesignedBiquad* filter, const AmbiFilterDesign& design);

/// A first-order low shelf and high shelf in one section, with the three gains at DC, between the corners (Hz) and at
/// the Nyquist frequency. A corner that is not below the latter acts as one just below it.
void ambiReverbDesignAbsorption(AmbiBiquad* absorption, float rate, float lowGainDb, float lowCorner, float midGainDb,
                                float highCorner, float highGainDb);

/// The nearest of the first 1000 primes; the smaller of two that are equally near.
uint32_t ambiReverbNearestPrime(uint32_t samples);

/// The lengths, before scaling and shortest first, of a network of 4, 8 or 16 lines.
std::span<const uint16_t> ambiReverbLengthTable(uint32_t lineCount);

/// The scale at which the lines add up to a quarter of the decay time, and to one second at most.
float ambiReverbAutoScale(uint32_t lineCount, float rate, float decayMs);
