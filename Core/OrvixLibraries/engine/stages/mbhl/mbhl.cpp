/*
 * Creates the stage and turns its settings into what the compressor bands and the limiter run on.
 * The bands keep their raw settings, from which curves and smoother times can be derived again
 * when the reference level or the rate changes. A rate selection clears the signal state, rebuilds
 * what depends on the rate and then sends the stored mode and gain to the limiter.
 */
#include "engine/stages/mbhl/mbhl.h"

#include <algorithm>

#include "engine/dsp/fixed_point.h"
#include "engine/stages/hard_limiter/hard_limiter.h"
#include "engine/stages/mbhl/mbhl_state.h"

namespace {

constexpr uint32_t kObjectBytes = 480;
constexpr uint32_t kStateBytes = 8280;
constexpr uint32_t kOwnSize = 8776;
// 480 + 8280 is 8760, which leaves 16 bytes for aligning the two objects.
static_assert(kObjectBytes + kStateBytes + 2 * kOrvixAlignment <= kOwnSize);

constexpr uint32_t kDefaultBoost = 0x800000;       // 8.
constexpr int32_t kDefaultThreshold = 0x10000000;  // 0.125.
constexpr int32_t kDefaultRatio = 0x10000000;      // 4.
constexpr int32_t kDefaultMakeup = 0x800000;       // 1.
constexpr float kDefaultAttackMs = 5.0F;
constexpr std::array<float, kOrvixMbhlBands> kDefaultDecayMs = {1000.0F, 500.0F, 200.0F};

/// The lowest frequency whose peaks each band's level detector bridges.
constexpr std::array<uint32_t, kOrvixMbhlBands> kDetectorHz = {20, 20, 400};

/// The limiter's release under treble, when three bands are compressed ahead of it.
constexpr float kThreeBandHighRelease = 0.5F;

// std::max returns its first argument when the comparison fails, so min has to stand first in
// clamp for the NaN rule to hold.
struct Range {
    float min;
    float max;

    /// A NaN becomes `min`.
    float clamp(float value) const { return std::min(std::max(min, value), max); }
};
constexpr Range kBoostRange = {0.0039F, 2000.0F};
constexpr Range kReferenceRange = {0.0017F, 1.0F};
constexpr Range kThresholdRange = {0.002F, 1.0F};
constexpr Range kMakeupRange = {0.004F, 256.0F};

/// Stores a value within its range, and tells whether that changed it.
OrvixResult storeClamped(float& field, float value, Range range) {
    field = range.clamp(value);
    // A NaN never equals the stored value, so it is reported as clamped.
    return field == value ? kOrvixOk : kOrvixErrCommonClamped;
}

// Has to follow a change of either factor: a boost of 8 at a reference level of 0.5 asks the
// limiter for a gain of 16.
void sendMaxGain(OrvixMbhl* mbhl) {
    // The largest boost at the chain's headroom is a hair above what the limiter accepts.
    const float gain = mbhl->boost * (1.0F / mbhl->referenceLevel);
    orvixHardLimiterSetMaxGain(mbhl->limiter, std::min(gain, kOrvixHardLimiterGainLimit));
}

void clearSignalState(OrvixMbhlState& state) {
    state.crossover.states = {};
    for (OrvixCompBandState& band : state.bands) {
        orvixCompBandReset(&band);
    }
    orvixDpReset(&state.dp);
}

void selectRate(OrvixMbhl* mbhl, uint32_t sampleRate, void (*selectLimiterFilters)(OrvixHardLimiter*)) {
    clearSignalState(*mbhl->state);
    // The detector windows and smoother times below read the stored rate, so it is set before
    // them.
    mbhl->sampleRate = sampleRate;
    mbhl->preGain = 1.0F;
    mbhl->dpEnable = 0;
    // A null record pointer empties the setups, so a record has to be loaded again after each rate
    // selection.
    orvixDpInit(&mbhl->state->dp, nullptr, sampleRate, kOrvixDpBlock, kOrvixMbhlChannels);
    orvixCrossoverSetRate(&mbhl->state->crossover, sampleRate);
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        orvixMbhlInitDetector(mbhl, band);
        orvixMbhlUpdateTimes(mbhl, band);
    }

    selectLimiterFilters(mbhl->limiter);
    // Mode and gain are sent again once the limiter has its new filters. After
    // orvixMbhlSetDefaults, this is what brings the default boost of 8 into effect.
    orvixMbhlSetMode(mbhl, static_cast<int32_t>(mbhl->mode));
    sendMaxGain(mbhl);
}

}  // namespace

uint32_t orvixMbhlGetSize() {
    return kOwnSize + orvixHardLimiterGetSize();
}

OrvixResult orvixMbhlCreate(OrvixMbhl** out, void* block, OrvixAllocFn alloc, void* ctx) {
    *out = nullptr;
    OrvixArena arena(block, orvixMbhlGetSize(), alloc, ctx);
    auto* mbhl = arena.create<OrvixMbhl, kObjectBytes>();
    auto* state = arena.create<OrvixMbhlState, kStateBytes>();
    if (mbhl == nullptr || state == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    void* limiterBlock = block != nullptr ? arena.take(orvixHardLimiterGetSize()) : nullptr;
    if (const OrvixResult result = orvixHardLimiterCreate(&mbhl->limiter, limiterBlock, alloc, ctx);
        result != kOrvixOk) {
        return result;
    }
    mbhl->state = state;
    // The rate is still 0 here, so the default crossovers are designed for 48000 Hz.
    orvixCrossoverSetRate(&state->crossover, mbhl->sampleRate);
    // orvixMbhlSetDefaults starts the mid and high detectors only, so the low one is started here.
    // It is reached through mbhl->state, which has to be set by now.
    orvixMbhlInitDetector(mbhl, kOrvixMbhlLow);
    orvixMbhlSetDefaults(mbhl);
    *out = mbhl;
    return kOrvixOk;
}

void orvixMbhlSelect32k(OrvixMbhl* mbhl) {
    selectRate(mbhl, 32000, orvixHardLimiterSelect32k);
}

void orvixMbhlSelect44k(OrvixMbhl* mbhl) {
    selectRate(mbhl, 44100, orvixHardLimiterSelect44k);
}

void orvixMbhlSelect48k(OrvixMbhl* mbhl) {
    selectRate(mbhl, 48000, orvixHardLimiterSelect48k);
}

void orvixMbhlReset(OrvixMbhl* mbhl) {
    clearSignalState(*mbhl->state);
    orvixHardLimiterReset(mbhl->limiter);
}

void orvixMbhlSetDefaults(OrvixMbhl* mbhl) {
    mbhl->enable = 1;
    mbhl->mode = kOrvixMbhlHlOnly;
    mbhl->preGain = 0.5F;
    // Needed before orvixMbhlSetBoost, which divides by it, and before the curves, which scale
    // with it.
    mbhl->referenceLevel = 1.0F;
    mbhl->lowCross = kOrvixDefaultLowCross;
    mbhl->midCross = kOrvixDefaultMidCross;
    orvixMbhlSetOutputGain(mbhl, kOrvixUnityQ15);
    orvixMbhlSetBoost(mbhl, kDefaultBoost);
    orvixMbhlInitDetector(mbhl, kOrvixMbhlMid);
    orvixMbhlInitDetector(mbhl, kOrvixMbhlHigh);
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        // The assignment also zeroes the derived parameters, so both updates have to follow it.
        mbhl->bands[band] = {kDefaultAttackMs, kDefaultDecayMs[band], kDefaultThreshold, kDefaultRatio, kDefaultMakeup};
        orvixMbhlUpdateTimes(mbhl, band);
        orvixMbhlUpdateCurve(mbhl, band);
    }
    orvixHardLimiterSetDefaults(mbhl->limiter);
}

int32_t orvixMbhlGetLatency(const OrvixMbhl* mbhl) {
    return orvixHardLimiterGetLatency(mbhl->limiter);
}

uint32_t orvixMbhlGetBoost(const OrvixMbhl* mbhl) {
    return mbhl->boostRaw;
}

int16_t orvixMbhlGetOutputGain(const OrvixMbhl* mbhl) {
    return mbhl->outputGainQ15;
}

OrvixResult orvixMbhlSetMode(OrvixMbhl* mbhl, int32_t mode) {
    const int32_t taken = std::clamp<int32_t>(mode, kOrvixMbhlHlOnly, kOrvixMbhlImprovedEnvelope);
    mbhl->mode = taken;
    orvixHardLimiterSetLowRelease(mbhl->limiter, kOrvixHardLimiterLowRelease);
    orvixHardLimiterSetMidRelease(mbhl->limiter, kOrvixHardLimiterMidRelease);
    const bool threeBands = mbhl->mode == kOrvixMbhlImprovedEnvelope;
    orvixHardLimiterSetHighRelease(mbhl->limiter, threeBands ? kThreeBandHighRelease : kOrvixHardLimiterHighRelease);
    return taken == mode ? kOrvixOk : kOrvixErrCommonRange;
}

OrvixResult orvixMbhlSetAnticlipLevel(OrvixMbhl* mbhl, int16_t q15) {
    const OrvixResult result = orvixHardLimiterSetAnticlipLevel(mbhl->limiter, orvixGainFromQ15(q15));
    if (result == kOrvixOk) {
        mbhl->anticlipLevelQ15 = q15;
    }
    return result;
}

OrvixResult orvixMbhlSetBoost(OrvixMbhl* mbhl, uint32_t raw) {
    // The raw value is kept unclamped for orvixMbhlGetBoost: a 0 reads back as 0, while the boost
    // in use is 0.0039.
    mbhl->boostRaw = raw;
    const OrvixResult result = storeClamped(mbhl->boost, orvixGainFromQ20(raw), kBoostRange);
    sendMaxGain(mbhl);
    return result;
}

OrvixResult orvixMbhlSetReferenceLevel(OrvixMbhl* mbhl, float level) {
    const OrvixResult result = storeClamped(mbhl->referenceLevel, level, kReferenceRange);
    sendMaxGain(mbhl);
    // Each curve holds a threshold already multiplied by the reference level, so all of them are
    // rebuilt.
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        orvixMbhlUpdateCurve(mbhl, band);
    }
    return result;
}

void orvixMbhlSetOutputGain(OrvixMbhl* mbhl, int16_t q15) {
    mbhl->outputGainQ15 = q15;
    mbhl->outputGain = orvixGainFromQ15(q15);
}

void orvixMbhlUpdateCurve(OrvixMbhl* mbhl, size_t band) {
    OrvixMbhlBand& settings = mbhl->bands[band];
    // Clamping leaves the raw settings as given. The threshold is clamped before it is scaled, so
    // the product may lie below 0.002; the default 0.125 at a reference level of 0.5 becomes
    // 0.0625.
    const float threshold = kThresholdRange.clamp(orvixFromQ31(settings.thresholdRaw));
    const float ratio = static_cast<float>(settings.ratioRaw) * 0x1p-26F;
    const float makeup = kMakeupRange.clamp(static_cast<float>(settings.makeupRaw) / kOrvixUnityQ23);
    orvixCompBandSetCurve(&settings.params, threshold * mbhl->referenceLevel, ratio, makeup);
}

void orvixMbhlUpdateTimes(OrvixMbhl* mbhl, size_t band) {
    OrvixMbhlBand& settings = mbhl->bands[band];
    orvixCompBandSetTimes(&settings.params, mbhl->sampleRate, settings.attack, settings.decay);
}

void orvixMbhlInitDetector(OrvixMbhl* mbhl, size_t band) {
    // At 48000 Hz half a period of 20 Hz is 1200 samples, or 37.5 segments of 32; at 400 Hz it is
    // 60 samples, just under two segments.
    orvixCompBandInitDetector(&mbhl->state->bands[band], mbhl->sampleRate, kDetectorHz[band]);
}
