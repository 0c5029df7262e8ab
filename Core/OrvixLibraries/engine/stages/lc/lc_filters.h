// The filters of the loudness control: the K-weighting that it measures with, and its compensation EQ.
#pragma once

#include <cstdint>

#include "engine/stages/lc/lc.h"

/// The linear gain for a level in dB, within 0.03 dB and without the math library.
float orvixLcFastGain(float db);

bool orvixLcSupportsRate(uint32_t rate);

/// Binds every filter for `sampleRate`, with the compensation EQ flat. Their states stay.
void orvixLcBindFilters(OrvixLc* lc);

/// Raises both ends of the spectrum by `gainDb`, or lowers them; `in` may be `out`.
void orvixLcCompensate(OrvixLc* lc, float gainDb, const float* const* in, float* const* out, int32_t channels);

/// The K-weighted mean square of a block, summed over the channels with their weights.
double orvixLcMeanSquare(OrvixLc* lc, const float* const* in, int32_t channels);
