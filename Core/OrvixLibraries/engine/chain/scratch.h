#pragma once

#include "engine/orvix.h"

/// The head of the chain's scratch memory, by channel; the stages' own scratch follows it.
struct OrvixChainBuffers {
    float halfRateBands[kOrvixMaxChannels][kOrvixBlockFrames / 2];
    float quarterRateBands[kOrvixMaxChannels][kOrvixBlockFrames / 4];
    float work[kOrvixMaxChannels][kOrvixBlockFrames];
};
static_assert(sizeof(OrvixChainBuffers) == 57344);
