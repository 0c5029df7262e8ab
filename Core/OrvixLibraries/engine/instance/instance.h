// The instance behind the public API. This record heads one block of memory, and is followed in it by the sixteen
// sample buffers, the chain's state, the chain's scratch memory and the fader.
#pragma once

#include <array>
#include <cstdint>

#include "engine/chain/chain.h"
#include "engine/chain/tuning_table.h"
#include "engine/instance/fader.h"
#include "engine/instance/framer.h"
#include "engine/orvix.h"

inline constexpr uint32_t kOrvixMaxFadeBlocks = 4;

struct OrvixInstance {
    uint32_t holdState;         ///< 1 while tuning changes are recorded but not applied.
    uint32_t fadeOnChange;      ///< 1 makes a tuning change wait for the mute point of a fade.
    bool awaitsSilence;         ///< The hold is for a change that came while a fade was audible.
    uint32_t stateBlobVersion;  ///< What a read of the state blob produces.
    uint32_t inputRate;
    uint32_t inputChannels;
    OrvixSpeakerMask inputMask;
    uint32_t outputRate;
    uint32_t outputChannels;
    OrvixSpeakerMask outputMask;  ///< The chain's, as last seen.
    uint32_t framingLatency;
    uint32_t frameGranularity;
    uint32_t latency;  ///< The chain's, as last read.
    const char* buildInfoText;
    const char* versionText;

    OrvixStoredTuning stored;  ///< Every tuning change goes here first.

    OrvixChain* chain;
    OrvixFader* fader;
    void* chainScratch;
    std::array<float*, 2 * kOrvixMaxChannels> buffers;  ///< A block each, aligned to 32 bytes.
    OrvixChannelTable inputs;
    OrvixChannelTable outputs;
    std::array<void*, kOrvixMaxChannels> framerInputCursor;
    std::array<void*, kOrvixMaxChannels> framerOutputCursor;
    OrvixChannelTable framerInputBase;
    OrvixChannelTable framerOutputBase;
    OrvixFramer framer;
    uint32_t noiseState;  ///< Of the generator whose numbers replace unusable samples.
};

/// The instance's own defaults. The framing, the fader's mode and hold length, and the stored tuning stay.
void orvixInstanceDefaults(OrvixInstance* instance);

void orvixClearBuffers(OrvixInstance* instance);

/// Binds the framer to the instance's current channel counts.
void orvixBindFramer(OrvixInstance* instance);

/// Starts over with silent buffers and framing on.
void orvixRestartStream(OrvixInstance* instance);

void orvixSetFraming(OrvixInstance* instance, uint32_t value);

/// Follows a change of the chain's output mask, and resets the chain then.
OrvixResult orvixUpdateOutputLayout(OrvixInstance* instance);
