// The pre-downmixer folds a speaker layout into stereo. It keeps no state.
//
// A table of buffers holds the channels in the order of their mask bits. The front and the mapper need
// kOrvixMaxChannels distinct buffers whatever the channel count, and use the spare ones. Scratch holds `n` floats.
// A mask that does not have one bit for each channel is refused with kOrvixErrRange, and no channel is touched.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

/// Leaves the stereo mix in the first two buffers and updates `channels` and `mask`; the table itself stays as it
/// is. Mono is copied to both sides; any other layout of fewer than three channels is left alone.
OrvixResult orvixChainDownmix(float* const* buffers, uint32_t n, uint32_t* channels, uint32_t* mask, float* scratch);

/// Reorders `table`, the caller's own copy, so that slot k holds position k, silent where the mask has none. A single
/// rear channel (position 6) becomes a pair: with fewer than six channels in place of positions 3 and 4, and with
/// more in a table that is ordered for the mask 0x7A7, or 0x787 when position 5 is absent.
OrvixResult orvixDownmixMapChannels(float** table, int32_t channels, uint32_t mask, uint32_t n, float* scratch);

/// Mixes into the first two buffers of `out`, which may be input buffers.
OrvixResult orvixDownmixToStereo(const float* const* in, float* const* out, int32_t channels, uint32_t mask, float gain,
                                 int32_t n, float* silence);
