// The raw tunings that the library carries, all at 48000 Hz.
#pragma once

#include <array>

#include "engine/ambi/tuning/device_chunks.h"
#include "engine/ambi/tuning/spatial_chunks.h"

constexpr size_t kAmbiBuiltinTuningCount = 8;
constexpr size_t kAmbiStereoTuningBytes = 24828;    ///< Tunings 0 to 3.
constexpr size_t kAmbiSurroundTuningBytes = 82396;  ///< Tunings 4 to 7.

/// The eight SPAC chunks:
///   0, 1  three channels with stereo upmix, the pair at 30 and at 60 degrees, as filter set 1;
///   2, 3  the same as filter set 2;
///   4-6   ten channels in the entertainment, game and sports room, filter set 2;
///   7     ten channels without a room, filter set 2.
/// The first call in a process computes them into static storage, in about 2 ms; any thread may make it.
const std::array<const AmbiSpacChunk*, kAmbiBuiltinTuningCount>& ambiBuiltinTunings();

/// An RDEV that holds only a canceller.
struct AmbiDefaultDeviceTuning {
    AmbiDeviceChunk device;
    AmbiCtcChunk canceller;
    AmbiSection sections[8];
};
static_assert(sizeof(AmbiDefaultDeviceTuning) == 244);

extern const AmbiDefaultDeviceTuning ambiDefaultDeviceTuning;
