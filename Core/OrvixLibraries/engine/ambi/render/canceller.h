// The crosstalk canceller of the output stage. With the paths
//   P = extras * D * C (direct),  Q = z^-crossDelay * B * A (cross),  R = E * z^-cancelDelay (cancel),
// each output is P x + Q x - R P y, where x is its own input and y the other channel's.
#pragma once

#include "engine/ambi/dsp/biquad.h"
#include "engine/ambi/dsp/delay_line.h"
#include "engine/ambi/math/memory.h"
#include "engine/ambi/render/output_stage.h"
#include "engine/ambi/tuning/device_chunks.h"

struct AmbiCancellerChannel {
    AmbiBiquad cross[kAmbiCtcPathSections];
    AmbiDelayLine crossDelay;
    AmbiBiquad* direct = nullptr;  ///< C, D and the extras.
    AmbiDelayLine cancelDelay;
    AmbiBiquad cancel;
    float* scratch = nullptr;  ///< One block.
};

struct AmbiCanceller {
    uint32_t blockSize = 0;
    size_t directCount = 0;
    AmbiCancellerChannel channels[kAmbiEarCount];
};

/// Checks a CTC2 against the configuration and takes the canceller's memory from the arena.
QorAmbiResult ambiCancellerLayOut(AmbiCanceller& canceller, const AmbiOutputConfig& config, const AmbiCtcChunk& chunk,
                                  AmbiArena& arena);

/// Builds a canceller that was laid out for the same chunk in real memory.
QorAmbiResult ambiCancellerInit(AmbiCanceller& canceller, const AmbiCtcChunk& chunk);

void ambiCancellerProcess(AmbiCanceller& canceller, float* const channels[kAmbiEarCount]);
void ambiCancellerClear(AmbiCanceller& canceller);
