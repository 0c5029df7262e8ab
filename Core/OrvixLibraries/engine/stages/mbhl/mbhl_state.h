// What the files of the compressor-limiter share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/stages/mbhl/comp_band.h"
#include "engine/stages/mbhl/crossover.h"
#include "engine/stages/mbhl/distortion_prevention.h"
#include "engine/stages/mbhl/mbhl.h"

inline constexpr uint32_t kOrvixMbhlChannels = 2;

enum OrvixMbhlBandIndex : size_t { kOrvixMbhlLow, kOrvixMbhlMid, kOrvixMbhlHigh };

struct OrvixMbhlState {
    OrvixCrossover crossover;
    std::array<OrvixCompBandState, kOrvixMbhlBands> bands;
    OrvixDpState dp;
};

// Each rebuilds what follows from the stored settings of one band.
void orvixMbhlUpdateCurve(OrvixMbhl* mbhl, size_t band);
void orvixMbhlUpdateTimes(OrvixMbhl* mbhl, size_t band);
void orvixMbhlInitDetector(OrvixMbhl* mbhl, size_t band);

/// 0 to 32767.
void orvixMbhlSetOutputGain(OrvixMbhl* mbhl, int16_t q15);
