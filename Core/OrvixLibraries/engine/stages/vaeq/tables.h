// Every filter that the volume-aware EQ can select, for each rate family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct VaeqFilter {
    std::array<float, 3> numerator;
    std::array<float, 3> denominator;
};

/// Entries 0 to 16 are bass boosts of falling strength, from 21 dB to 0.5 dB at 20 Hz.
inline constexpr size_t kVaeqLfFlat = 17;
inline constexpr size_t kVaeqLfHighPass = 18;  ///< Second order, 20 Hz.
inline constexpr size_t kVaeqLfEntries = 19;

/// High shelves, row by row. The corner falls with the row and the gain rises with the column; row 0 is flat.
inline constexpr size_t kVaeqHfRows = 11;
inline constexpr size_t kVaeqHfColumns = 21;
inline constexpr float kVaeqHfColumnsPerDb = 2.0F;
inline constexpr size_t kVaeqHfFlat = 0;

/// A shape of hearing loss from 3 to 20 kHz, between 0 and 1. Profile k selects shelf row k; profile 0 is not used.
inline constexpr size_t kVaeqProfileRows = 10;
inline constexpr size_t kVaeqProfilePoints = 8;
using VaeqProfile = std::array<float, kVaeqProfilePoints>;

struct VaeqRateTables {
    uint32_t rate;
    std::array<VaeqFilter, kVaeqLfEntries> low;
    std::array<VaeqFilter, kVaeqHfRows * kVaeqHfColumns> high;
    std::array<VaeqProfile, kVaeqProfileRows> profiles;
};

/// Null for a rate that is not a family's own. The tables are built on first use and last for the process.
const VaeqRateTables* vaeqFindRateTables(uint32_t rate);
