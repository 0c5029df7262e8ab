/*
 * Creates the band splitter and holds its settings; the signal path only reads the results.
 * Creation places the splitter and its two delay rings in one block, selects the start rate and
 * then loads the defaults through the same setters that callers use. Setters work out derived
 * values at once: the filter mode picks the low-stage designs, the rate decides between one and
 * two stages, and one delay sets both rings. Parameter ids reach enable, filter mode and gain
 * through a table of rows.
 */
#include "engine/stages/mr/mr.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/orvix_tuning.h"
#include "engine/stages/param_rows.h"

namespace {

constexpr uint32_t kSize = 76608;
constexpr uint32_t kScratchSize = 8248;
static_assert(kOrvixAlignment + kOrvixMrMaxFrames * sizeof(float) <= kScratchSize);

// Each ring holds its longest delay and a block of the half rate.
constexpr uint32_t kLowRingSize = kOrvixMrMaxHighDelay + kOrvixMrMaxFrames / 2;
// The top band runs at twice the rate of the one below it and needs twice the samples for the same
// time: 2 * 2048 + 512 = 4608.
constexpr uint32_t kHighRingSize = 2 * kOrvixMrMaxHighDelay + kOrvixMrMaxFrames / 2;

// The rings lie in the same block as the splitter that points to them, so the splitter cannot be
// moved by copying its bytes.
struct Memory {
    OrvixMr mr;
    std::array<float, kLowRingSize> lowRing;
    std::array<float, kHighRingSize> highRing;
};
static_assert(kOrvixAlignment + sizeof(Memory) <= kSize);

constexpr int32_t kStartRate = 96000;
// 96000 Hz still takes one stage, down to 48000; 176400 Hz takes two, down to 44100.
constexpr int32_t kLowestQuarterRate = 96002;
constexpr int32_t kDefaultHighGain = 760150997;  // -3 dB.

/// The lowest stage, by filter mode.
constexpr std::array<OrvixHalfBandDesign, 2> kLowDesigns = {{
    {{3, {0.0626976341F, 0.879616141F, 0.43760702F}}, {2, {0.225991592F, 0.657543957F}}},
    {{3, {0.0453621633F, 0.708064139F, 0.33714968F}}, {3, {0.168087482F, 0.897445619F, 0.522377849F}}},
}};
// Used at the upper stage in either filter mode. The third coefficient of a two-section branch is
// left at zero.
constexpr OrvixHalfBandDesign kHighDesign = {{2, {0.0495510362F, 0.426736683F}}, {2, {0.193570331F, 0.767070055F}}};

using Settings = OrvixMrSettings;

constexpr OrvixParamRow<OrvixMr> kRows[] = {
    {offsetof(Settings, enable), 4, 0, 1, kOrvixErrMrEnable, orvixApplyWith<orvixMrSetEnable>},
    {offsetof(Settings, filterMode), 4, 0, 1, kOrvixErrMrFilterMode, orvixApplyWith<orvixMrSetFilterMode>},
    {offsetof(Settings, gain), 2, 0, kOrvixUnityQ15, kOrvixErrMrGain, orvixApplyWith<orvixMrSetGainRaw>},
};
// kOrvixParamMrAll comes right after the rows, so its index falls beyond them and stands for the
// whole record.
static_assert(std::size(kRows) == kOrvixParamMrAll - kOrvixParamMrEnable);

constexpr OrvixParamBlock kIds = {kOrvixParamMrEnable, kOrvixParamMrAll, kOrvixErrArgument, kOrvixWarnUnknownParam};

}  // namespace

uint32_t orvixMrGetSize() {
    return kSize;
}

uint32_t orvixMrGetScratchSize() {
    return kScratchSize;
}

OrvixResult orvixMrCreate(OrvixMr** out, void* block, const OrvixAllocator* allocator) {
    auto* memory = OrvixArena(block, kSize, allocator).create<Memory>();
    // On failure `*out` is left untouched.
    if (memory == nullptr) {
        return kOrvixErrNoMemory;
    }
    OrvixMr* mr = &memory->mr;
    mr->delayLow = {.size = kLowRingSize, .ring = memory->lowRing.data()};
    mr->delayHigh = {.size = kHighRingSize, .ring = memory->highRing.data()};
    // No filter mode changes the upper stage, so its design is set once here. The lower stage gets
    // its design from orvixMrInit.
    mr->splitHigh.design = &kHighDesign;
    mr->mergeHigh.design = &kHighDesign;
    // The applied gain starts at unity and glides to the default of -3 dB during the first merges.
    // orvixMrInit leaves it alone, so a later call glides as well.
    mr->appliedGain = 1.0F;
    orvixMrSetRate(mr, kStartRate);
    orvixMrInit(mr);
    *out = mr;
    return kOrvixOk;
}

OrvixResult orvixMrInit(OrvixMr* mr) {
    if (mr == nullptr) {
        return kOrvixErrNoMemory;
    }
    mr->enable = 1;
    mr->gainRaw = kOrvixUnityQ15;
    // Has to come before orvixMrSetHighDelay, which adds it to the delay of the rings.
    mr->extraDelay = 0;
    orvixMrSetFilterMode(mr, 1);
    orvixMrSetHighGain(mr, kDefaultHighGain);
    return orvixMrSetHighDelay(mr, 0);
}

OrvixResult orvixMrReset(OrvixMr* mr) {
    if (mr == nullptr) {
        return kOrvixErrArgument;
    }
    // Assigning a fresh filter zeroes both branch states; the design pointer is carried over
    // because the filters cannot run without it.
    for (OrvixHalfBand* filter : {&mr->splitLow, &mr->splitHigh, &mr->mergeLow, &mr->mergeHigh}) {
        *filter = {.design = filter->design};
    }
    return kOrvixOk;
}

OrvixResult orvixMrSetRate(OrvixMr* mr, int32_t rate) {
    if (mr == nullptr) {
        return kOrvixErrNoMemory;
    }
    mr->streamRate = rate;
    mr->quarterRate = rate >= kLowestQuarterRate ? 1 : 0;
    return kOrvixOk;
}

OrvixResult orvixMrSetHighDelay(OrvixMr* mr, uint32_t samples) {
    return orvixSetIf(mr, samples <= kOrvixMrMaxHighDelay, [&] {
        mr->highDelay = samples;
        // The request is kept as given, but the sum is capped to what the ring holds: an extra
        // delay of 100 and 2000 samples give 2048, and 4096 for the top band.
        mr->delayLow.delay = std::min(mr->extraDelay + samples, kOrvixMrMaxHighDelay);
        mr->delayHigh.delay = 2 * mr->delayLow.delay;
    });
}

OrvixResult orvixMrSetHighGain(OrvixMr* mr, int32_t q30) {
    return orvixSetIf(mr, q30 >= kOrvixMrMinHighGain && q30 <= kOrvixMrMaxHighGain, [&] {
        mr->highGainRaw = q30;
        // Only the target changes here, for example 760150997 / 2^30, about 0.708. The merge moves
        // appliedGain towards it.
        mr->highGain = static_cast<float>(q30) * 0x1p-30F;
    });
}

OrvixResult orvixMrSetEnable(OrvixMr* mr, uint32_t enable) {
    return orvixSetIf(mr, enable <= 1, [&] { mr->enable = enable; });
}

OrvixResult orvixMrSetFilterMode(OrvixMr* mr, uint32_t mode) {
    // orvixSetIf tests for null before it runs the lambda, but the range condition is evaluated
    // earlier and so must not touch `mr`.
    return orvixSetIf(mr, mode < kLowDesigns.size(), [&] {
        mr->filterMode = mode;
        mr->splitLow.design = &kLowDesigns[mode];
        mr->mergeLow.design = &kLowDesigns[mode];
    });
}

OrvixResult orvixMrSetGainRaw(OrvixMr* mr, int16_t q15) {
    // The type already ends at 32767, so only negative values need refusing.
    return orvixSetIf(mr, q15 >= 0, [&] { mr->gainRaw = q15; });
}

OrvixResult orvixMrGetGain(const OrvixMr* mr, uint16_t* out) {
    if (mr == nullptr) {
        return kOrvixErrNoMemory;
    }
    *out = mr->gainRaw;
    return kOrvixOk;
}

OrvixResult orvixMrGetParam(const OrvixMr* mr, OrvixParamId id, void* out) {
    const OrvixResult result = kIds.check(mr, id, out);
    if (result == kOrvixOk) {
        // Filled by position, so the order has to match the fields of OrvixMrSettings.
        const Settings settings = {mr->enable, mr->filterMode, mr->gainRaw};
        orvixGetRowOrAll(kRows, &settings, id - kIds.first, out);
    }
    return result;
}

OrvixResult orvixMrSetParam(OrvixMr* mr, OrvixParamId id, const void* in) {
    const OrvixResult result = kIds.check(mr, id, in);
    return result == kOrvixOk ? orvixSetRowOrAll(kRows, mr, id - kIds.first, in) : result;
}
