// The DE stage lifts the upper mid range of what both channels have in common.
#pragma once

#include <cstdint>

#include "engine/stages/hp_mix.h"

/// In place, and only while `enable` is 1. Of a stereo pair the mid signal goes through `mix` and the side signal is
/// raised by 3 dB against it; of any other layout the first channel goes through `mix`.
/// `scratch` holds 2 * `n` floats and 8 bytes.
OrvixResult orvixDeProcess(uint32_t enable, OrvixHpMix* mix, float* const* buffers, int32_t channels, int32_t n,
                           float* scratch);
