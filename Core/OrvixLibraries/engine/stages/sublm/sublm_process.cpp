/*
 * Runs the bass enhancement on a stereo pair, in place, one block at a time. The mono path
 * processes the mid signal and adds its change to both sides; the stereo path processes the two
 * channels themselves. Both make harmonics from a copy, may mix them in, then boost and pass two
 * gain stages, and a high-pass may follow. Filter states and delays carry over from block to
 * block, so blocks must come in order.
 */
#include <algorithm>
#include <cmath>

#include "engine/dsp/channel_ops.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/sublm/sublm_state.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

// The gain multiplies only the feed-forward terms, which leaves the pole where it was.
OrvixBiquadCoeffs asBiquad(const OrvixSublmFirstOrder& section, float gain = 1.0F) {
    return {gain * section[0], gain * section[1], 0.0F, section[2], 0.0F};
}

void runSections(std::span<const OrvixBiquadCoeffs> sections, OrvixStereoBiquadState* states,
                 const OrvixSublmBlock& block) {
    orvixStereoBiquads(sections, states, block.channel.data(), block.channel.data(), block.frames);
}

void runFirstOrder(const OrvixSublmFirstOrder& section, float gain, OrvixStereoBiquadState* state,
                   const OrvixSublmBlock& block) {
    const OrvixBiquadCoeffs biquad = asBiquad(section, gain);
    runSections({&biquad, 1}, state, block);
}

/// Turns a copy of the input into the harmonics of its bass.
void makeHarmonics(const OrvixSublm& sublm, const OrvixSublmBlock& block) {
    OrvixSublmPathFilters& filters = sublm.state->path;
    if (sublm.preFilterEnable != 0) {
        orvixSublmFilterOrder(sublm.coefficients->preFilter, sublm.orderC, &filters.preFilter, block);
    }
    orvixSublmGenerateHarmonics(sublm, block);
    if (sublm.lowPassEnable != 0) {
        orvixSublmFilterOrder(sublm.coefficients->lowPass, sublm.orderA, &filters.lowPass, block);
    }
    if (sublm.shelfEnable != 0) {
        // Runs from `rateMixFloor` at a weight of 0 to 1 at a weight of 1: a floor of 0.25 and a
        // weight of 0.8 give 0.85.
        const float gain = (1.0F - sublm.rateMixFloor) * sublm.mixWeight + sublm.rateMixFloor;
        runFirstOrder(sublm.rateShelf, gain, &filters.rateShelf, block);
    }
}

/// A constant-power mix of the harmonics into the dry signal.
class Mixer {
public:
    Mixer(const OrvixSublm& sublm, float harmonicLevel) {
        // Maps 0 to 1 onto a quarter circle: 0 leaves just the harmonics, 1 practically just the
        // dry signal. At 0.5 both factors are 0.7071, which the root of two in `mix` brings back
        // to 1.
        const float angle = sublm.mixAngle * 3.14159F * 0.5F;
        harmonicWeight = std::cos(angle) * sublm.harmonicGain * harmonicLevel;
        dryWeight = std::sin(angle) * sublm.dryGain;
    }

    void mix(const float* harmonics, float* dry, int32_t n) const {
        constexpr float kSqrt2 = 1.4142135F;
        for (int32_t i = 0; i < n; ++i) {
            dry[i] = (harmonicWeight * harmonics[i] + dryWeight * dry[i]) * kSqrt2;
        }
    }

private:
    float harmonicWeight;
    float dryWeight;
};

/// Boosts the band near the cut-off, and delays the block by the stage's latency.
void boostAndLevel(OrvixSublm& sublm, const OrvixSublmBlock& block, float* scratch) {
    OrvixSublmPathFilters& filters = sublm.state->path;
    runSections(sublm.coefBoost, filters.boosts.data(), block);
    orvixSublmStageOne(&sublm, block, scratch);
    if (sublm.bassGain > 1.0F) {
        runFirstOrder(sublm.coefShelf, 1.0F, &filters.bassShelf, block);
    }
    orvixSublmStageTwo(&sublm, block, scratch);
}

void runMonoPath(OrvixSublm& sublm, const OrvixSublmBlock& pair, float* scratch) {
    const auto [left, right] = pair.channel;
    const int32_t n = pair.frames;
    float* mid = scratch;
    // This path needs 3 * frames + 30 floats of scratch: the mid signal keeps the first n, and the
    // gain stages get the rest, overwriting the harmonics once they are mixed.
    float* harmonics = scratch + n;
    orvixVecCopy(left, mid, n);
    orvixAddScale(mid, right, n, 0.5F);
    orvixVecCopy(mid, harmonics, n);
    makeHarmonics(sublm, {{harmonics, harmonics}, n});
    if (sublm.lowPassEnable != 0) {
        Mixer(sublm, 1.0F).mix(harmonics, mid, n);
    }
    boostAndLevel(sublm, {{mid, mid}, n}, scratch + n);

    // Brings left and right to the latency of the processed mid signal; otherwise the difference
    // below would compare samples of different times.
    orvixDelayPair(sublm.state->buffers->mainDelay, pair.channel.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        // Only the mid changes: left 0.6 and right 0.2 with a processed mid of 0.5 become 0.7 and
        // 0.3, still 0.4 apart.
        const float change = mid[i] - (left[i] + right[i]) * 0.5F;
        left[i] += change;
        right[i] += change;
    }
}

void runStereoPath(OrvixSublm& sublm, const OrvixSublmBlock& pair, float* scratch) {
    const int32_t n = pair.frames;
    const OrvixSublmBlock harmonics = {{scratch, scratch + n}, n};
    orvixCopyChannels(pair.channel.data(), harmonics.channel.data(), pair.channel.size(), n);
    makeHarmonics(sublm, harmonics);
    if (sublm.lowPassEnable != 0 && sublm.bassGain > 1.0F) {
        const Mixer mixer(sublm, sublm.hrmLevel);
        mixer.mix(harmonics.channel[0], pair.channel[0], n);
        mixer.mix(harmonics.channel[1], pair.channel[1], n);
    }
    // The harmonics are used up by now, so their scratch is free for the gain stages. These delay
    // the pair itself, so `mainDelay` has no part here.
    boostAndLevel(sublm, pair, scratch);
}

bool isSilent(const OrvixSublmBlock& pair) {
    return std::all_of(pair.channel.begin(), pair.channel.end(), [&](const float* channel) {
        return std::all_of(channel, channel + pair.frames, [](float sample) { return sample == 0.0F; });
    });
}

void writeFill(const OrvixSublmBlock& pair) {
    const auto length = static_cast<int32_t>(kOrvixSublmFill.size());
    for (float* channel : pair.channel) {
        for (int32_t start = 0; start < pair.frames; start += length) {
            std::copy_n(kOrvixSublmFill.begin(), std::min(length, pair.frames - start), channel + start);
        }
    }
}

}  // namespace

void orvixSublmFilterOrder(const OrvixSublmFilter& filter, int32_t order, OrvixSublmFilterState* state,
                           const OrvixSublmBlock& block) {
    std::array<OrvixBiquadCoeffs, kOrvixMaxStereoBiquads> sections;
    sections.fill(filter.section);
    // Order 5 makes three sections, the odd one and two of `section`; order 4 makes two.
    if (order % 2 != 0) {
        sections[0] = asBiquad(filter.odd);
    }
    runSections(std::span(sections).first((order + 1) / 2), state->data(), block);
}

OrvixResult orvixSublmProcess(OrvixSublm* sublm, float* const* pair, int32_t frames, float* scratch) {
    if (frames < 1) {
        return kOrvixErrCommonRange;
    }
    const OrvixSublmBlock block = {{pair[0], pair[1]}, frames};
    if (sublm->enable == 0) {
        // Delays by the latency of the enabled stage, so that switching it off does not shift the
        // signal in time.
        orvixDelayPair(sublm->state->buffers->mainDelay, pair, frames);
        orvixScalePair(pair, frames, sublm->bypassGain);
        return kOrvixOk;
    }

    // Tested before the input gain, so a gain of 0 does not count as silence.
    const bool silent = isSilent(block);
    if (silent) {
        writeFill(block);
    } else {
        orvixScalePair(pair, frames, sublm->inputGain);
    }
    orvixSublmUpdate(sublm);
    if (sublm->mode == kOrvixSublmStereo) {
        runStereoPath(*sublm, block, scratch);
    } else {
        runMonoPath(*sublm, block, scratch);
    }
    if (sublm->postFilterEnable != 0) {
        orvixSublmFilterOrder(sublm->coefficients->highPass, sublm->orderB, &sublm->state->highPass, block);
    }
    // Removes the processed fill: a block that came in as zeros goes out as zeros.
    if (silent) {
        orvixVecZero(pair[0], frames);
        orvixVecZero(pair[1], frames);
    }
    return kOrvixOk;
}
