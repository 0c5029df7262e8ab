// Which filters the volume-aware EQ's settings call for.
#pragma once

#include <cstddef>

#include "engine/orvix_tuning.h"
#include "engine/stages/vaeq/tables.h"

/// The levels that the loudness estimate works with, in dB SPL. The target is never below the system's level, so
/// they can differ from the words that were set.
struct VaeqListeningLevels {
    float target;
    float system;
};

/// The lift that matches a hearing test best.
struct VaeqPersonalFit {
    size_t row;
    float lossDb;  ///< Whole dB, 20 at most; negative for hearing that is better than the reference.
};

VaeqPersonalFit vaeqFitHearingTest(const OrvixVaeqSettings& settings, const VaeqRateTables& tables);

/// The entry of the low table: the quieter the listening level, the stronger the boost.
size_t vaeqSelectLowEntry(const OrvixVaeqSettings& settings, const VaeqListeningLevels& levels);

/// The entry of the high table in the hearing-loss and personal modes.
size_t vaeqSelectHighEntry(const OrvixVaeqSettings& settings, const VaeqPersonalFit& fit);
