// The effects chain: it owns every stage, keeps the words that belong to no stage, and runs a block through them all.
//
// Above 48000 Hz the band splitters take a low band of 44100 or 48000 Hz out of the stream, and the stages work on
// that. One caller at a time; nothing is allocated after creation.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix.h"
#include "engine/stages/balance.h"
#include "engine/stages/peak_limiter.h"
#include "engine/stages/smoothed_gain.h"

struct OrvixAeq;
struct OrvixAmbiBlock;
struct OrvixBiquadCascade;
struct OrvixGeq;
struct OrvixHpMix;
struct OrvixIirState;
struct OrvixLc;
struct OrvixMbhl;
struct OrvixMr;
struct OrvixSublm;
struct OrvixVaeq;

using OrvixChannelTable = std::array<float*, kOrvixMaxChannels>;

inline constexpr uint32_t kOrvixDefaultSampleRate = 48000;

/// The stages see full scale as 1 / kOrvixHeadroom, which leaves them room to boost.
inline constexpr float kOrvixHeadroom = 256.0F;

struct OrvixChainConfig {
    uint32_t maxHighPassOrder;  ///< The cascades are made for kOrvixMaxHpfOrder whatever this says.
    uint32_t aeqMaxOrder;
    uint32_t aeqMaxFirLength;  ///< As the FIR's order.
    uint32_t lcMaxLayout;      ///< Channels of the loudness control.
};

/// A cascade in floats: five for each section, then the gain. The stages read it in place.
template <uint32_t MaxOrder>
struct OrvixCascadeSet {
    uint32_t order;  ///< 0: none is loaded, and the default applies.
    std::array<float, (MaxOrder + 1) / 2 * 5 + 1> coeffs;
};
using OrvixHpfSet = OrvixCascadeSet<kOrvixMaxHpfOrder>;
using OrvixAeqSet = OrvixCascadeSet<kOrvixMaxAeqOrder>;

/// Stages that come in pairs are arrays: left, then right.
struct OrvixChain {
    uint32_t outputDevice;
    uint32_t maxHighPassOrder;
    uint32_t dcCutEnable;
    uint32_t sampleRate;
    uint32_t highPassEnable;
    uint32_t modeWord;  ///< No stage reads it.
    uint32_t requestedBypassFlags;
    uint32_t masterVolume;
    int32_t bypassGainMilliDb;
    uint32_t deEnable;
    uint16_t deLevel;
    uint32_t preDownmixEnable;
    uint32_t geqBandType;
    int32_t balance;
    uint32_t bypassFlags;
    OrvixSpeakerMask inputMask;
    OrvixSpeakerMask outputMask;

    std::array<OrvixMr*, kOrvixMaxChannels> mr;
    OrvixLc* loudness;
    OrvixPeakLimiter peakLimiter;  ///< Behind the loudness control, or at the end of the bypass path.
    OrvixHpMix* deMix;
    OrvixAmbiBlock* ambi;
    OrvixSublm* sublm;
    std::array<OrvixBiquadCascade*, 2> highPass;
    OrvixVaeq* vaeq;
    OrvixVaeq* pereq;
    std::array<OrvixGeq*, 2> geq10;
    std::array<OrvixGeq*, 2> geq5;
    std::array<OrvixAeq*, 2> aeq;
    std::array<OrvixIirState*, 2> dcCut;
    OrvixMbhl* mbhl;
    OrvixBalance balanceStage;

    float masterGain;
    float bypassGain;
    OrvixHpfSet highPassSet;
    std::array<OrvixAeqSet, 2> aeqSets;
    uint32_t multirateActive;
    uint32_t limiterReconfigure;     ///< 1 when the peak limiter must be set up before the next block.
    OrvixSmoothedGain smoothMain;    ///< The master volume on the low band,
    OrvixSmoothedGain smoothHigh1;   ///< on the band above it,
    OrvixSmoothedGain smoothHigh2;   ///< on the top band of three,
    OrvixSmoothedGain smoothBypass;  ///< and in the bypass path.

    void* lastAllocation;  ///< Head of the list of what an allocator gave; null in a caller block.
};

// Life. A null `config` stands for {6, 24, 1023, 8}.

uint32_t orvixChainGetStateSize(const OrvixChainConfig* config);
uint32_t orvixChainGetScratchSize(const OrvixChainConfig* config);

/// Creates the chain with its defaults in `block`, or without one in memory from `allocator`.
OrvixResult orvixChainCreate(OrvixChain** out, void* block, const OrvixAllocator* allocator,
                             const OrvixChainConfig* config);

/// `allocator` is the one that the chain was made with, or null.
OrvixResult orvixChainFree(OrvixChain* chain, const OrvixAllocator* allocator);

/// Stereo at 48000 Hz with the default settings. The balance, the Ambi parameters and loaded FIR filters stay.
OrvixResult orvixChainDefaults(OrvixChain* chain);

/// Clears filter and delay states; no setting changes.
OrvixResult orvixChainReset(OrvixChain* chain);

// The stream.

/// 32000, 44100 or 48000 Hz, or twice or four times one of the last two.
OrvixResult orvixChainSetSampleRate(OrvixChain* chain, uint32_t rate);

/// Of eight channels, only kOrvixMask71 and kOrvixMask512 are taken.
OrvixResult orvixChainSetInputMask(OrvixChain* chain, OrvixSpeakerMask mask);

/// In samples at the chain's rate.
OrvixResult orvixChainGetLatency(const OrvixChain* chain, uint32_t* samples);

/// Gives the high bands, which pass by the stages, the gain that the stages have at the top of the low band.
OrvixResult orvixChainUpdateHighBandGain(OrvixChain* chain);

/// One block of kOrvixBlockFrames. `in` has kOrvixMaxChannels distinct buffers whatever `channels` says, and all of
/// them are overwritten. `out` gets the channels of the output mask. All buffers are aligned to 32 bytes.
OrvixResult orvixChainProcess(OrvixChain* chain, float* const* in, float* const* out, uint32_t channels,
                              uint32_t speakerMask, int32_t frames, void* scratch);

// Parameters by id. An id of no stage answers kOrvixWarnUnknownParam; one that the instance keeps does nothing.

OrvixResult orvixChainGetParam(OrvixChain* chain, OrvixParamId id, void* out);
OrvixResult orvixChainSetParam(OrvixChain* chain, OrvixParamId id, const void* value, void* scratch);
