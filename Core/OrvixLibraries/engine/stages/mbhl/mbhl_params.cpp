/*
 * Reads and writes the settings of the compressor-limiter by parameter id. A table row for each
 * plain setting holds its place in the settings record, its width, signed range, refusal code and
 * the function that applies it, so a single id and the whole record pass the same checks. Where
 * other state follows from a value, the setter stores the value first and then has that state
 * rebuilt. Reading goes the other way: a settings record is put together from the stage's own
 * fields, and the wanted bytes are copied out. The distortion prevention records and the crossover
 * go round the table and can only be written.
 */
#include <cstddef>
#include <iterator>

#include "engine/dsp/vector_ops.h"
#include "engine/stages/hard_limiter/hard_limiter.h"
#include "engine/stages/mbhl/mbhl_state.h"
#include "engine/stages/param_rows.h"

namespace {

using Row = OrvixParamRow<OrvixMbhl>;
using Settings = OrvixMbhlSettings;

// A ratio of 1. The upper limit of 20 * kUnityRatio is 1342177280 and fits an int32_t; a factor of
// 32 would overflow it.
constexpr int32_t kUnityRatio = 1 << 26;

// The switch is kept in the limiter, not in the stage, and currentSettings reads it back from
// there.
void setAnticlipEnable(OrvixMbhl* mbhl, int32_t enable) {
    orvixHardLimiterSetAnticlipEnable(mbhl->limiter, enable);
}

// One attack serves all bands. currentSettings reads it back from the low band alone, so the bands
// have to hold equal values.
void setAttack(OrvixMbhl* mbhl, int32_t ms) {
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        mbhl->bands[band].attack = static_cast<float>(ms);
        orvixMbhlUpdateTimes(mbhl, band);
    }
}

// The band is a template argument because the `apply` of a row is a plain function pointer that
// receives only the stage and the value.
template <size_t kBand>
void setDecay(OrvixMbhl* mbhl, int32_t ms) {
    mbhl->bands[kBand].decay = static_cast<float>(ms);
    orvixMbhlUpdateTimes(mbhl, kBand);
}

// The member pointer picks which raw word of the band is set. The word has to be stored before the
// update, which rebuilds the curve from the stored words.
template <size_t kBand, int32_t OrvixMbhlBand::*kField>
void setCurveWord(OrvixMbhl* mbhl, int32_t raw) {
    mbhl->bands[kBand].*kField = raw;
    orvixMbhlUpdateCurve(mbhl, kBand);
}

// Only the mid band's detector starts anew here, and only the high band's in setMidCross; the low
// band's depends on neither call.
void setLowCross(OrvixMbhl* mbhl, int32_t hz) {
    mbhl->lowCross = hz;
    orvixMbhlInitDetector(mbhl, kOrvixMbhlMid);
}

void setMidCross(OrvixMbhl* mbhl, int32_t hz) {
    mbhl->midCross = hz;
    orvixMbhlInitDetector(mbhl, kOrvixMbhlHigh);
}

// Nothing needs rebuilding: orvixMbhlProcess passes the address of this word to the distortion
// prevention in each sub-block.
void setDpEnable(OrvixMbhl* mbhl, int32_t enable) {
    mbhl->dpEnable = enable;
}

template <size_t kBand>
constexpr Row decayRow(OrvixResult refusal) {
    return {offsetof(Settings, decay[kBand]), 4, 100, 2000, refusal, setDecay<kBand>};
}

template <size_t kBand>
constexpr Row ratioRow(OrvixResult refusal) {
    constexpr auto kApply = setCurveWord<kBand, &OrvixMbhlBand::ratioRaw>;
    return {offsetof(Settings, ratio[kBand]), 4, kUnityRatio, 20 * kUnityRatio, refusal, kApply};
}

// kOrvixNoUpperLimit is the largest int32_t, so no word can exceed it and only the minimum refuses
// a threshold. The makeup rows work the same way.
template <size_t kBand>
constexpr Row thresholdRow(OrvixResult refusal) {
    constexpr auto kApply = setCurveWord<kBand, &OrvixMbhlBand::thresholdRaw>;
    return {offsetof(Settings, threshold[kBand]), 4, kOrvixMbhlMinThreshold, kOrvixNoUpperLimit, refusal, kApply};
}

template <size_t kBand>
constexpr Row makeupRow(OrvixResult refusal) {
    constexpr auto kApply = setCurveWord<kBand, &OrvixMbhlBand::makeupRaw>;
    return {offsetof(Settings, makeup[kBand]), 4, kOrvixMbhlMinMakeup, kOrvixNoUpperLimit, refusal, kApply};
}

// A row's index is its id minus kOrvixParamMbhlEnable, so rows must stay in id order. A whole
// record is applied in this order too, without undoing anything on a refusal: with an attack of
// 101, the enable, output gain and anticlip fields are already set when kOrvixErrMbhlAttack comes
// back.
constexpr Row kRows[] = {
    {offsetof(Settings, enable), 4, 0, 1, kOrvixErrMbhlEnable, orvixApplyWith<orvixSetEnableWord>},
    {offsetof(Settings, outputGain), 2, 0, kOrvixUnityQ15, kOrvixErrMbhlOutputGain,
     orvixApplyWith<orvixMbhlSetOutputGain>},
    {offsetof(Settings, anticlipEnable), 4, 0, 1, kOrvixErrMbhlAnticlipEnable, setAnticlipEnable},
    {offsetof(Settings, anticlipLevel), 2, 0, kOrvixUnityQ15, kOrvixErrMbhlAnticlipLevel,
     orvixApplyWith<orvixMbhlSetAnticlipLevel>},
    {offsetof(Settings, attack), 4, 0, 100, kOrvixErrMbhlAttack, setAttack},
    decayRow<kOrvixMbhlLow>(kOrvixErrMbhlLowDecay),
    decayRow<kOrvixMbhlMid>(kOrvixErrMbhlMidDecay),
    decayRow<kOrvixMbhlHigh>(kOrvixErrMbhlHighDecay),
    ratioRow<kOrvixMbhlLow>(kOrvixErrMbhlLowRatio),
    ratioRow<kOrvixMbhlMid>(kOrvixErrMbhlMidRatio),
    ratioRow<kOrvixMbhlHigh>(kOrvixErrMbhlHighRatio),
    {offsetof(Settings, mode), 4, 0, kOrvixMbhlImprovedEnvelope, kOrvixErrMbhlMode, orvixApplyWith<orvixMbhlSetMode>},
    {offsetof(Settings, boost), 4, kOrvixMbhlMinBoost, kOrvixMbhlMaxBoost, kOrvixErrMbhlBoost,
     orvixApplyWith<orvixMbhlSetBoost>},
    {offsetof(Settings, lowCross), 4, 40, 1200, kOrvixErrMbhlLowCross, setLowCross},
    {offsetof(Settings, midCross), 4, 800, 10000, kOrvixErrMbhlMidCross, setMidCross},
    thresholdRow<kOrvixMbhlLow>(kOrvixErrMbhlLowThreshold),
    thresholdRow<kOrvixMbhlMid>(kOrvixErrMbhlMidThreshold),
    thresholdRow<kOrvixMbhlHigh>(kOrvixErrMbhlHighThreshold),
    makeupRow<kOrvixMbhlLow>(kOrvixErrMbhlLowMakeup),
    makeupRow<kOrvixMbhlMid>(kOrvixErrMbhlMidMakeup),
    makeupRow<kOrvixMbhlHigh>(kOrvixErrMbhlHighMakeup),
    {offsetof(Settings, distortionPrevention), 4, 0, 1, kOrvixErrMbhlDistortionPrevention, setDpEnable},
};
// Ties the row count to the ids before kOrvixParamMbhlDpRecords. It notices a missing row, but not
// two that changed places.
static_assert(std::size(kRows) == kOrvixParamMbhlDpRecords - kOrvixParamMbhlEnable);

Settings currentSettings(const OrvixMbhl& mbhl) {
    // The per-band arrays are not named here and start at zero until the loop below fills them.
    Settings settings{
        .enable = mbhl.enable,
        .outputGain = mbhl.outputGainQ15,
        .anticlipEnable = mbhl.limiter->anticlipEnable,
        .anticlipLevel = mbhl.anticlipLevelQ15,
        .attack = static_cast<uint32_t>(mbhl.bands[kOrvixMbhlLow].attack),
        .mode = mbhl.mode,
        .boost = mbhl.boostRaw,
        .lowCross = mbhl.lowCross,
        .midCross = mbhl.midCross,
        .distortionPrevention = mbhl.dpEnable,
    };
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        // Whole milliseconds up to 2000 are exact in a float, so a decay of 250 is stored as
        // 250.0F and comes back as 250.
        settings.decay[band] = static_cast<uint32_t>(mbhl.bands[band].decay);
        settings.ratio[band] = mbhl.bands[band].ratioRaw;
        settings.threshold[band] = mbhl.bands[band].thresholdRaw;
        settings.makeup[band] = mbhl.bands[band].makeupRaw;
    }
    return settings;
}

constexpr OrvixParamBlock kIds = {kOrvixParamMbhlEnable, kOrvixParamMbhlAll, kOrvixErrNullInstance, kOrvixErrArgument};

}  // namespace

OrvixResult orvixMbhlGetParam(const OrvixMbhl* mbhl, OrvixParamId id, void* out) {
    if (const OrvixResult result = kIds.check(mbhl, id, out); result != kOrvixOk) {
        return result;
    }
    // kOrvixParamMbhlDpRecords comes right after the last row, so without this test
    // orvixGetRowOrAll would take it for the whole record.
    if (id == kOrvixParamMbhlDpRecords || id == kOrvixParamMbhlCrossovers) {
        return kOrvixWarnNotReadable;
    }
    const Settings settings = currentSettings(*mbhl);
    orvixGetRowOrAll(kRows, &settings, id - kIds.first, out);
    return kOrvixOk;
}

OrvixResult orvixMbhlSetParam(OrvixMbhl* mbhl, OrvixParamId id, const void* value) {
    if (const OrvixResult result = kIds.check(mbhl, id, value); result != kOrvixOk) {
        return result;
    }
    switch (id) {
        case kOrvixParamMbhlDpRecords:
            // Without a rate there is nothing to load; the first rate selection would drop the records anyway.
            orvixDpInit(&mbhl->state->dp, static_cast<const OrvixDpRecord*>(value), mbhl->sampleRate, kOrvixDpBlock,
                        kOrvixMbhlChannels);
            return kOrvixOk;
        case kOrvixParamMbhlCrossovers:
            return orvixCrossoverLoad(&mbhl->state->crossover, orvixReadValue<OrvixCrossoverRecord>(value),
                                      mbhl->sampleRate);
        // An id with a row sets one field. kOrvixParamMbhlAll has no row, so its index makes
        // orvixSetRowOrAll apply the whole record.
        default:
            return orvixSetRowOrAll(kRows, mbhl, id - kIds.first, value);
    }
}
