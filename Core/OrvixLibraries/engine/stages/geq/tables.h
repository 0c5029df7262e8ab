// The graphic EQ's filter bank at each rate family: a peaking section per band, then a low and a high shelf.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/dsp/biquad_design.h"
#include "engine/orvix_tuning.h"

inline constexpr size_t kGeqShelves = 2;
inline constexpr size_t kGeqMaxSections = kOrvixGeqBands + kGeqShelves;

struct GeqSectionShape {
    float cosW0;
    float alpha;
};

struct GeqRateTables {
    uint32_t rate;
    std::span<const GeqSectionShape> shapes;
    int32_t sweepLength;  ///< Samples that one entry takes to fade.
    size_t topBand;       ///< The highest band below the Nyquist frequency.
    /// Turns the wanted gains into the sections' gains, both in dB, so that overlapping bands add up to what is wanted.
    std::array<std::array<float, kGeqMaxSections>, kGeqMaxSections> compensation;
};

/// Null for a rate that is not a family's own. The tables are built on the first call and last for the process.
const GeqRateTables* geqFindRateTables(size_t bands, uint32_t rate);

OrvixBiquadDesign geqDesignSection(std::span<const GeqSectionShape> shapes, size_t section, double gainDb);
