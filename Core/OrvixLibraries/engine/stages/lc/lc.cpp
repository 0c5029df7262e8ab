/*
 * Builds the loudness control stage and turns its settings into the numbers that processing reads.
 * Creation places the stage and one block per channel in an arena, then runs init, which restores
 * the start values, designs the limiters, binds the filters and clears the delayed audio. The
 * setters check a value and write it to the shared OrvixLc, where the next block finds it; the
 * generic parameter calls reach three of them through a row table.
 */
#include "engine/stages/lc/lc.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/levels.h"
#include "engine/orvix_tuning.h"
#include "engine/stages/lc/lc_filters.h"
#include "engine/stages/param_rows.h"

namespace {

constexpr uint32_t kObjectBytes = 936;
// The delay ring, 9 blocks of 256 floats, takes 9216 of these bytes, and the other 120 are for the
// five filters.
constexpr uint32_t kChannelBytes = 9336;

constexpr uint32_t kStartRate = 44100;
constexpr int32_t kStartLoudness = -24;
constexpr int32_t kLowestTarget = -40;
constexpr int32_t kStartLimiterThreshold = -2;
constexpr int32_t kLowestLimiterThreshold = -20;

struct Layout {
    uint32_t code;
    uint32_t channels;
    std::array<float, kOrvixLcMaxChannels> weights;  ///< Surrounds count 1.5 dB more, the LFE channel not at all.
};
// Processing passes the plain channel count as the code, so it never picks 9 by itself. A 9 set
// beforehand survives eight-channel blocks, because its row stores 8 as the count.
constexpr std::array<Layout, 5> kLayouts = {{
    {1, 1, {1.0F}},
    {2, 2, {1.0F, 1.0F}},
    {6, 6, {1.0F, 1.0F, 1.0F, 1.41F, 1.41F, 0.0F}},
    {8, 8, {1.0F, 1.0F, 1.0F, 0.0F, 1.0F, 1.0F, 1.41F, 1.41F}},
    {9, 8, {1.0F, 1.0F, 1.0F, 0.0F, 1.41F, 1.41F, 1.0F, 1.0F}},
}};

struct Response {
    int32_t rank;
    float hysteresis;
    int32_t attack;
    int32_t release;
    int32_t protectRaw;
    int32_t protectMargin;
};
// In force until a preset is chosen, and equal to none of them. The times are not milliseconds
// yet: followEstimate makes (70 - 10) * 33 = 1980 ms and 2 * 1500 = 3000 ms of them.
constexpr Response kStartResponse = {5, 0.5F, 70, 1500, 16384, 4};
constexpr std::array<Response, 3> kPresets = {{
    {10, 1.0F, 110, 6000, 8192, 5},
    {5, 0.5F, 90, 4000, 12451, 5},
    {0, 0.0F, 70, 2000, 16384, 5},
}};

void applyResponse(OrvixLc& lc, const Response& response) {
    lc.presetRank = response.rank;
    lc.hysteresis = response.hysteresis;
    lc.attackParam = response.attack;
    lc.releaseParam = response.release;
    lc.protectRaw = response.protectRaw;
    lc.protectRatio = orvixGainFromQ15(response.protectRaw);
    lc.protectMargin = response.protectMargin;
    lc.boostDeadBand = 0;
    lc.cutDeadBand = 0;
    lc.maxLevel = kOrvixUnityQ15;
    lc.strength = 1.0F;
    lc.maxBoost = 30;
    lc.gateLevel = -50;
}

void designLimiters(OrvixLc& lc, int32_t thresholdDb) {
    constexpr float kReleaseMs = 1000.0F;  // For half of the gain's range.
    const float threshold = orvixDbToGain(static_cast<float>(thresholdDb) + lc.calibration);
    // Every limiter restarts at gain 1. The step comes to 0.5 / sampleRate, so a gain of 0.5 needs
    // one second to return to 1.
    lc.limiterState.fill({1.0F, threshold, 500.0F / (static_cast<float>(lc.sampleRate) * kReleaseMs)});
}

using Settings = OrvixLcSettings;

// A row is found by its id's distance from kOrvixParamLcEnable, so the order must follow the ids.
// The assertion below notices a missing row, but not two swapped ones.
constexpr OrvixParamRow<OrvixLc> kRows[] = {
    {offsetof(Settings, enable), 4, 0, 1, kOrvixErrLcEnable, orvixApplyWith<orvixLcSetEnable>},
    {offsetof(Settings, loudness), 4, kLowestTarget, 0, kOrvixErrLcLoudness, orvixApplyWith<orvixLcSetTarget>},
    {offsetof(Settings, preset), 4, 0, kPresets.size() - 1, kOrvixErrLcPreset, orvixApplyWith<orvixLcSetPreset>},
};
static_assert(std::size(kRows) == kOrvixParamLcAll - kOrvixParamLcEnable);

constexpr OrvixParamBlock kIds = {kOrvixParamLcEnable, kOrvixParamLcAll, kOrvixErrArgument, kOrvixWarnUnknownParam};

}  // namespace

uint32_t orvixLcGetSize(const uint32_t* config) {
    return config != nullptr ? kOrvixAlignment + kObjectBytes + *config * kChannelBytes : 0;
}

uint32_t orvixLcGetScratchSize(const uint32_t* config) {
    return config != nullptr ? (*config + 1) * kOrvixLcBlock * sizeof(float) : 0;
}

OrvixResult orvixLcCreate(OrvixLc** out, void* block, const OrvixAllocator* allocator, const uint32_t* config) {
    // Checked before the count sizes the arena or indexes `channel`, which has eight entries.
    if (config == nullptr || *config > kOrvixLcMaxChannels) {
        return kOrvixErrArgument;
    }
    OrvixArena arena(block, orvixLcGetSize(config), allocator);
    auto* lc = arena.create<OrvixLc, kObjectBytes>();
    if (lc == nullptr) {
        return kOrvixErrNoMemory;
    }
    lc->channels = *config;
    for (uint32_t c = 0; c < lc->channels; ++c) {
        lc->channel[c] = arena.create<OrvixLcChannel, kChannelBytes>();
        if (lc->channel[c] == nullptr) {
            return kOrvixErrNoMemory;
        }
    }
    *out = lc;
    return orvixLcInit(lc);
}

// Members not named in the assignment become 0, among them layoutChannels, which makes the first
// block choose its weights. The right side is built before it is assigned, so the channel count
// and pointers survive.
OrvixResult orvixLcInit(OrvixLc* lc) {
    if (lc == nullptr) {
        return kOrvixErrArgument;
    }
    *lc = {
        .channels = lc->channels,
        .enable = 1,
        .targetLoudness = kStartLoudness,
        .limiterThreshold = kStartLimiterThreshold,
        .limiterEnable = 1,
        .meterEnable = 1,
        .adaptiveFloor = kOrvixLcSilence,
        .releaseEstimate = kStartLoudness,
        .attackEstimate = kStartLoudness,
        .estimate = kStartLoudness,
        .channel = lc->channel,
    };
    lc->channelWeights.fill(1.0F);
    lc->loudnessHistory.fill(kStartLoudness);
    // Needs the history filled: with lookAhead still 0 it takes slot 0 as the newest loudness and
    // spreads that.
    orvixLcSetLookAhead(lc, 1);
    applyResponse(*lc, kStartResponse);
    orvixLcSetRate(lc, kStartRate);
    return orvixLcReset(lc);
}

OrvixResult orvixLcReset(OrvixLc* lc) {
    if (lc == nullptr) {
        return kOrvixErrArgument;
    }
    for (uint32_t c = 0; c < lc->channels; ++c) {
        OrvixLcChannel& channel = *lc->channel[c];
        channel.delayRing = {};
        for (auto* filter :
             {&channel.lowShelf, &channel.highShelf, &channel.kWeighting[0], &channel.kWeighting[1], &channel.spare}) {
            orvixBiquadDf1Reset(filter);
        }
    }
    return kOrvixOk;
}

OrvixResult orvixLcGetLatency(const OrvixLc* lc, uint32_t* out) {
    if (lc == nullptr || out == nullptr) {
        return kOrvixErrNoMemory;
    }
    *out = orvixLcDelayBlocks(*lc) * kOrvixLcBlock;
    return kOrvixOk;
}

OrvixResult orvixLcSetEnable(OrvixLc* lc, int32_t enable) {
    // The condition is evaluated before orvixSetIf runs, so here and in the other setters it must
    // not read through `lc`, which may be null.
    return orvixSetIf(lc, enable == 0 || enable == 1, [&] { lc->enable = enable; });
}

OrvixResult orvixLcSetTarget(OrvixLc* lc, int32_t loudness) {
    return orvixSetIf(lc, loudness >= kLowestTarget && loudness <= 0, [&] { lc->targetLoudness = loudness; });
}

OrvixResult orvixLcSetPreset(OrvixLc* lc, uint32_t preset) {
    return orvixSetIf(lc, preset < kPresets.size(), [&] {
        lc->preset = preset;
        applyResponse(*lc, kPresets[preset]);
    });
}

OrvixResult orvixLcSetLookAhead(OrvixLc* lc, uint32_t enable) {
    return orvixSetIf(lc, enable <= 1, [&] {
        // historyIndex is the slot written next, so the newest entry lies one before it, or at the
        // ring's end when the index is 0: slot 8 of nine. The length must be taken before
        // lookAhead changes.
        const float newest =
            lc->loudnessHistory[(lc->historyIndex > 0 ? lc->historyIndex : orvixLcDelayBlocks(*lc)) - 1];
        lc->loudnessHistory.fill(newest);
        // An index of up to 8 would lie outside a ring of one block.
        lc->historyIndex = 0;
        lc->lookAhead = enable;
        lc->lookAheadMirror = enable;
    });
}

OrvixResult orvixLcSetEqAmount(OrvixLc* lc, uint32_t q15) {
    return orvixSetIf(lc, q15 <= kOrvixUnityQ15, [&] {
        lc->eqAmountRaw = static_cast<int32_t>(q15);
        lc->eqAmount = orvixGainFromQ15(lc->eqAmountRaw);
    });
}

OrvixResult orvixLcSetMeter(OrvixLc* lc, uint32_t enable) {
    return orvixSetIf(lc, enable <= 1, [&] { lc->meterEnable = enable; });
}

OrvixResult orvixLcSetLimiterEnable(OrvixLc* lc, uint32_t enable) {
    return orvixSetIf(lc, enable <= 1, [&] { lc->limiterEnable = enable; });
}

OrvixResult orvixLcSetLimiterThreshold(OrvixLc* lc, int32_t db) {
    return orvixSetIf(lc, db >= kLowestLimiterThreshold && db <= 0, [&] {
        // Designing sets the limiter gains back to 1, which would break off a reduction in
        // progress, so an unchanged value is skipped.
        if (db != lc->limiterThreshold) {
            lc->limiterThreshold = db;
            designLimiters(*lc, db);
        }
    });
}

OrvixResult orvixLcSetCalibration(OrvixLc* lc, int32_t milliDb) {
    return orvixSetIf(lc, true, [&] { lc->calibration = static_cast<float>(milliDb) / 1000.0F; });
}

OrvixResult orvixLcSetLayout(OrvixLc* lc, uint32_t layout) {
    const auto row =
        std::find_if(kLayouts.begin(), kLayouts.end(), [&](const Layout& entry) { return entry.code == layout; });
    return orvixSetIf(lc, row != kLayouts.end(), [&] {
        lc->layoutChannels = row->channels;
        // Weights beyond the row's channel count keep their earlier values.
        std::copy_n(row->weights.begin(), row->channels, lc->channelWeights.begin());
    });
}

OrvixResult orvixLcSetRate(OrvixLc* lc, uint32_t rate) {
    return orvixSetIf(lc, orvixLcSupportsRate(rate), [&] {
        // Stored first, since both calls below read it.
        lc->sampleRate = rate;
        designLimiters(*lc, kStartLimiterThreshold);
        orvixLcBindFilters(lc);
    });
}

OrvixResult orvixLcGetParam(const OrvixLc* lc, OrvixParamId id, void* out) {
    const OrvixResult result = kIds.check(lc, id, out);
    if (result == kOrvixOk) {
        const Settings settings = {static_cast<uint32_t>(lc->enable), lc->targetLoudness, lc->preset};
        orvixGetRowOrAll(kRows, &settings, id - kIds.first, out);
    }
    return result;
}

OrvixResult orvixLcSetParam(OrvixLc* lc, OrvixParamId id, const void* in) {
    const OrvixResult result = kIds.check(lc, id, in);
    return result == kOrvixOk ? orvixSetRowOrAll(kRows, lc, id - kIds.first, in) : result;
}
