// From the graphic EQ's settings to its filters.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/stages/geq.h"
#include "engine/stages/geq/tables.h"

/// Entry 0 is the broadband gain, entry k is section k - 1.
inline constexpr size_t kGeqMaxEntries = kGeqMaxSections + 1;

using GeqCoeffs = std::array<float, 5>;
using GeqOrder = std::array<uint8_t, kGeqMaxEntries>;

/// Gains are linear.
struct GeqSettings {
    uint32_t enable = 1;
    float inputGain = 1.0F;
    uint32_t bandType = kOrvixGeqShelvesFollowEdge;
    std::array<float, kOrvixGeqBands> bandGains = {1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F};
};

struct GeqDesign {
    float gain;
    std::array<GeqCoeffs, kGeqMaxSections> coeffs;
    std::array<float, kGeqMaxEntries> entryDb;  ///< Without the input gain.
};

/// The bands' middle level becomes the broadband gain, and the sections make up what each band differs from it.
GeqDesign geqDesign(const GeqSettings& settings, const GeqRateTables& tables);

/// The positions of `keys`, ordered by rising key.
GeqOrder geqSortedOrder(std::span<const float> keys);
