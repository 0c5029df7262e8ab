// MR, the band splitter that lets the chain run at 44100 or 48000 Hz in a stream of two or four times that rate.
// The chain works on the low band; the merge adds the high bands back, delayed and scaled to match. One per channel.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/stages/mr/half_band.h"

inline constexpr int32_t kOrvixMrMaxFrames = 1024;
inline constexpr uint32_t kOrvixMrMaxHighDelay = 2048;
inline constexpr int32_t kOrvixMrMinHighGain = 33954;       ///< Q30: -90 dB.
inline constexpr int32_t kOrvixMrMaxHighGain = 0x40000000;  ///< Q30: unity.

/// A delay that cross-fades to a new length over one block.
struct OrvixMrDelayLine {
    uint32_t writeIndex;
    uint32_t delay;
    uint32_t previousDelay;
    uint32_t size;
    float* ring;
};

struct OrvixMr {
    uint32_t enable;      ///< At 0, as at 48000 Hz and below, the low band is the whole signal.
    uint32_t filterMode;  ///< 0 for five all-pass sections in the lowest stage, 1 for six.
    int32_t highGainRaw;
    uint32_t highDelay;  ///< In samples of the low band.
    uint32_t extraDelay;
    int16_t gainRaw;  ///< Q15; kept for the chain, which works it into the high-band gain.
    uint32_t streamRate;
    float highGain;
    float appliedGain;
    uint32_t quarterRate;     ///< 1 when the split takes two stages.
    OrvixHalfBand splitLow;   ///< The stage that ends at the low band's rate.
    OrvixHalfBand splitHigh;  ///< The stage ahead of it, when there are two.
    OrvixHalfBand mergeLow;
    OrvixHalfBand mergeHigh;
    float splitHoldLow;
    float splitHoldHigh;
    OrvixMrDelayLine delayLow;
    OrvixMrDelayLine delayHigh;
    std::array<float, 6> shortHistory;  ///< Delays the top band by as much as the lower stage delays the rest.
};

uint32_t orvixMrGetSize();
uint32_t orvixMrGetScratchSize();

/// Creates the splitter in memory from `allocator`, or without one in `block`, initialised and at 96000 Hz.
OrvixResult orvixMrCreate(OrvixMr** out, void* block, const OrvixAllocator* allocator);

/// The default settings; the rate and the signal state stay.
OrvixResult orvixMrInit(OrvixMr* mr);

/// Clears the all-pass filters. The delayed high bands and the held samples stay.
OrvixResult orvixMrReset(OrvixMr* mr);

/// Splits `frames` samples, at most 1024. With one stage, bands 0 and 1 get half as many each; with two, they get a
/// quarter each and band 2 gets half.
OrvixResult orvixMrSplit(OrvixMr* mr, const float* in, float* const* bands, int32_t frames, float* scratch);

/// The way back, clamped to +-1. It uses the high bands as work space.
OrvixResult orvixMrMerge(OrvixMr* mr, float* const* bands, float* out, int32_t frames, void* scratch);

/// The same two whatever `enable` says, for a rate above 48000 Hz and a user that only has room for the low band.
void orvixMrSplitBands(OrvixMr* mr, const float* in, float* const* bands, int32_t frames, float* scratch);
void orvixMrMergeBands(OrvixMr* mr, float* const* bands, float* out, int32_t frames, void* scratch);

// Each answers kOrvixErrNoMemory for a null splitter and kOrvixErrRange for a value outside its range.

OrvixResult orvixMrSetRate(OrvixMr* mr, int32_t rate);
OrvixResult orvixMrSetHighDelay(OrvixMr* mr, uint32_t samples);
OrvixResult orvixMrSetHighGain(OrvixMr* mr, int32_t q30);
OrvixResult orvixMrSetEnable(OrvixMr* mr, uint32_t enable);
OrvixResult orvixMrSetFilterMode(OrvixMr* mr, uint32_t mode);
OrvixResult orvixMrSetGainRaw(OrvixMr* mr, int16_t q15);
OrvixResult orvixMrGetGain(const OrvixMr* mr, uint16_t* out);

/// The ids from kOrvixParamMrEnable to kOrvixParamMrAll.
OrvixResult orvixMrGetParam(const OrvixMr* mr, OrvixParamId id, void* out);
OrvixResult orvixMrSetParam(OrvixMr* mr, OrvixParamId id, const void* in);
