// Transition fader: takes the output down to -120 dB, holds it there and brings it back, so that settings can change
// while nothing is heard. It counts whole blocks; within a block the gain follows a geometric ramp.
//
// Every operation that has a result answers kOrvixErrArgument for a null or out-of-range argument and changes nothing.
#pragma once

#include <cstdint>

#include "engine/orvix.h"

struct OrvixFader {
    int32_t counter;  ///< Blocks left in the cycle.
    uint32_t fadeOutBlocks;
    uint32_t fadeOutBlockSize;
    uint32_t fadeInBlocks;
    uint32_t fadeInBlockSize;
    uint32_t holdBlocks;
    uint16_t decades;   ///< Depth of the fades in powers of ten.
    bool mutePointDue;  ///< The counter cannot tell this where a part of the cycle has no length.
    float fadeOutStep;  ///< Factor from one sample's gain to the next.
    float fadeOutStart;
    float fadeInStep;
    float fadeInStart;
    float floor;  ///< Gain while muted.
    float gain;
    uint32_t mode;  ///< OrvixFaderMode.
};
static_assert(sizeof(OrvixFader) == 56);

uint32_t orvixFaderGetSize();

/// Idle, with all lengths 0.
OrvixResult orvixFaderInit(OrvixFader* fader);

/// Starts the cycle that `mode`, an OrvixFaderMode, names.
OrvixResult orvixFaderSetMode(OrvixFader* fader, uint32_t mode);

/// A fade lasts `blocks` calls of orvixFaderApply() with `blockSize` frames each.
OrvixResult orvixFaderSetFadeOut(OrvixFader* fader, int32_t blocks, int32_t blockSize);
OrvixResult orvixFaderSetFadeIn(OrvixFader* fader, int32_t blocks, int32_t blockSize);
OrvixResult orvixFaderSetHold(OrvixFader* fader, int32_t blocks);

OrvixResult orvixFaderGetFadeOut(const OrvixFader* fader, uint32_t* blocks, uint32_t* blockSize);
OrvixResult orvixFaderGetFadeIn(const OrvixFader* fader, uint32_t* blocks, uint32_t* blockSize);
OrvixResult orvixFaderGetHold(const OrvixFader* fader, uint32_t* blocks);

/// The OrvixFaderPhase of the next block.
OrvixResult orvixFaderGetPhase(const OrvixFader* fader, uint32_t* phase);

/// True once in a kOrvixFaderOutAndIn cycle: between its last silent block and its fade-in. Ask both before and after
/// each block, since a cycle without fade-out and hold starts at that point.
bool orvixFaderTakeMutePoint(OrvixFader* fader);

/// Scales one block in place and advances the cycle. During a fade, `frames` must be that fade's block size.
OrvixResult orvixFaderApply(OrvixFader* fader, float* const* channels, uint32_t channelCount, int32_t frames);
