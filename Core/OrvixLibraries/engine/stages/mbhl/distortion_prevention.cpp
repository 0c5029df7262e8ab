/*
 * Runs a feedback loop around the limiter. In the dynamic mode orvixDpAnalyse stores the energy of
 * a block and the mean level of its filtered bands; the next orvixDpPrepare turns these into a
 * smoothed gain, then into one target per cut, and ramps the cuts to their targets. In the static
 * mode the targets are the record's floors. Each channel has its own setup and signal state, and
 * orvixDpInit has to fill the setups and the ramp factor first.
 */
#include "engine/stages/mbhl/distortion_prevention.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/dsp/channel_ops.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/fixed_point.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/vector_ops.h"

namespace {

enum Mode : uint32_t { kStaticCuts = 0, kDynamicCuts = 1 };
constexpr OrvixResult kErrUnknownMode = -10001;

constexpr std::array<uint32_t, kOrvixDpRates> kRecordRates = {48000, 44100, 32000};
constexpr uint32_t kMaxChannels = 2;

// An unlisted rate gives the array's size, which isSupported relies on to refuse it.
size_t rateIndex(uint32_t sampleRate) {
    return std::find(kRecordRates.begin(), kRecordRates.end(), sampleRate) - kRecordRates.begin();
}

bool isSupported(uint32_t sampleRate, uint32_t n, uint32_t channels) {
    return rateIndex(sampleRate) < kRecordRates.size() && n > 0 && n % kOrvixDpBlock == 0 && channels >= 1 &&
           channels <= kMaxChannels;
}

bool areFinite(const OrvixDpSection* sections, uint32_t count) {
    return std::all_of(sections, sections + count, [](const OrvixDpSection& section) {
        return std::all_of(std::begin(section.coeffs), std::end(section.coeffs),
                           [](float coeff) { return std::isfinite(coeff); });
    });
}

bool isUsable(const OrvixDpRecord& record, size_t rate) {
    // The counts are tested first, because the checks after them loop up to those counts.
    return record.analysisBands <= kOrvixDpBands && record.cutBands <= kOrvixDpBands &&
           std::all_of(record.analysisPasses, record.analysisPasses + record.analysisBands,
                       [](uint32_t passes) { return passes <= kOrvixDpMaxPasses; }) &&
           areFinite(record.analysisSections[rate], record.analysisBands) &&
           areFinite(record.cutSections[rate], record.cutBands);
}

std::optional<OrvixDpSetup> readSetup(const OrvixDpRecord& record, size_t rate) {
    if (!isUsable(record, rate)) {
        return std::nullopt;
    }
    const OrvixDpSmoother& smoother = record.smoothers[rate];
    OrvixDpSetup setup{
        .analysisBands = record.analysisBands,
        .analysisPasses = std::to_array(record.analysisPasses),
        .analysisSections = std::to_array(record.analysisSections[rate]),
        .mode = record.mode,
        .threshold = static_cast<float>(record.threshold),
        .offset = static_cast<float>(record.offset),
        .smoother = {orvixFromQ31(smoother.hysteresis), orvixFromQ31(smoother.attack), orvixFromQ31(smoother.release)},
        .cutBands = record.cutBands,
        .cutSections = std::to_array(record.cutSections[rate]),
    };
    for (size_t band = 0; band < kOrvixDpBands; ++band) {
        setup.floors[band] = orvixFromQ31(record.floors[band]);
        setup.weights[band] = orvixGainFromQ15(record.weights[band]);
    }
    return setup;
}

using BandBlocks = std::array<std::array<float, kOrvixDpBlock>, kOrvixDpBands>;

/// The bands do not depend on each other, so each pass runs them side by side.
void filterBands(const OrvixDpSetup& setup, OrvixDpSignal& signal, BandBlocks& bands, uint32_t n) {
    // A band joins as many rounds as it has passes: with passes of 2 and 1, the first round has
    // two lanes and the second has one. The second pass filters the first one's output in the same
    // buffer, so each needs its own state.
    for (uint32_t pass = 0; pass < kOrvixDpMaxPasses; ++pass) {
        std::array<OrvixFilterLane, kOrvixDpBands> lanes;
        size_t count = 0;
        for (uint32_t band = 0; band < setup.analysisBands; ++band) {
            if (pass < setup.analysisPasses[band]) {
                lanes[count++] = {bands[band].data(), bands[band].data(), setup.analysisSections[band].coeffs,
                                  signal.analysisFilters[band][pass].data()};
            }
        }
        orvixBiquadLanes({lanes.data(), count}, static_cast<int32_t>(n));
    }
}

void measure(const OrvixDpSetup& setup, OrvixDpSignal& signal, const float* in, uint32_t n) {
    // Without a measurement the values go back to those of a reset. A level of -200 dB shows no
    // excess over a threshold above it.
    if (setup.mode != kDynamicCuts || setup.cutBands == 0 || setup.analysisBands == 0) {
        signal.energy = kOrvixDpLowestEnergy;
        signal.bandLevel = kOrvixDpLowestLevel;
        return;
    }
    BandBlocks bands;
    for (uint32_t band = 0; band < setup.analysisBands; ++band) {
        orvixVecCopy(in, bands[band].data(), n);
    }
    filterBands(setup, signal, bands, n);

    float levels = 0.0F;
    for (uint32_t band = 0; band < setup.analysisBands; ++band) {
        // The floor keeps the logarithm finite for silence: 1e-20 gives -200 dB.
        levels += 10.0F * std::log10(std::max(kOrvixDpLowestEnergy, orvixSumOfSquares(bands[band].data(), n)));
    }
    signal.bandLevel = std::max(kOrvixDpLowestLevel, levels / static_cast<float>(setup.analysisBands));
    signal.energy = std::max(kOrvixDpLowestEnergy, orvixSumOfSquares(in, n));
}

/// The bands' excess over the threshold, weighted by their share of the whole signal.
float broadbandGain(const OrvixDpSetup& setup, const OrvixDpSignal& signal) {
    constexpr float kLargestShare = 10.0F;
    // With a threshold of -20 dB and a band level of -14 dB the excess is -6 dB. If the bands hold
    // half the signal's energy, the weight is 0.5 and the result -3 dB, a gain of about 0.71.
    const float excessDb = std::min(setup.threshold - signal.bandLevel, 0.0F);
    // Doubling the dB value makes the amplitude conversion yield an energy, to match
    // signal.energy.
    const float bandEnergy = orvixDbToGain(2.0F * (signal.bandLevel + setup.offset));
    const float share = bandEnergy / signal.energy;
    const float weight = share > 0.0F ? std::min(share, kLargestShare) : 0.0F;
    return orvixDbToGain(std::max(kOrvixDpLowestLevel, weight * excessDb));
}

void chooseTargets(const OrvixDpSetup& setup, OrvixDpSignal& signal) {
    constexpr float kInaudibleCut = 0.9988494F;  // -0.01 dB.
    if (setup.mode == kDynamicCuts && setup.cutBands > 0) {
        signal.smoothedGain = orvixSmoothGain(setup.smoother, signal.smoothedGain, broadbandGain(setup, signal));
    }
    for (uint32_t band = 0; band < setup.cutBands; ++band) {
        float target = setup.floors[band];
        if (setup.mode == kDynamicCuts) {
            // The floor limits the depth: with a floor of 0.5 and a weight of 1, a gain of 0.71
            // passes, while 0.3 becomes 0.5.
            target = std::max(target, setup.weights[band] * signal.smoothedGain);
            // Snapping to exactly 1 lets applyCut skip the band by an equality test. It also
            // brings a target above 1, which a large weight can give, down to 1.
            target = target > kInaudibleCut ? 1.0F : target;
        }
        signal.cuts[band].target = target;
    }
}

/// The Regalia-Mitra equaliser: a mix of the signal with its all-pass filtered copy.
void applyCut(OrvixDpCut& cut, const OrvixDpSection& allPass, float rampFactor, float* buf, uint32_t n,
              float* filtered) {
    constexpr float kSmallestStep = 1e-10F;
    if (cut.target == 1.0F && cut.current == 1.0F) {
        return;
    }
    orvixVecCopy(buf, filtered, n);
    orvixBiquad(filtered, n, allPass.coeffs, cut.filter.data());

    // The factor is one over the block size given to orvixDpInit, so the gain reaches the target
    // when n is that size: from 1 to 0.5 over 64 samples the step is -0.0078125.
    const float ramp = (cut.target - cut.current) * rampFactor;
    const bool ramping = std::abs(ramp) >= kSmallestStep;
    const float step = ramping ? ramp : 0.0F;
    // Below the smallest step there is no ramp, and the whole block runs at the target.
    float gain = ramping ? cut.current : cut.target;
    for (uint32_t i = 0; i < n; ++i) {
        gain += step;
        buf[i] = 0.5F * (1.0F + gain) * filtered[i] + 0.5F * (1.0F - gain) * buf[i];
    }
    // Taken from the target and not from the summed gain, so rounding does not carry over into the
    // next block.
    cut.current = cut.target;
}

}  // namespace

OrvixResult orvixDpInit(OrvixDpState* state, const OrvixDpRecord* records, uint32_t sampleRate, uint32_t blockSize,
                        uint32_t channels) {
    if (!isSupported(sampleRate, blockSize, channels)) {
        return kOrvixErrArgument;
    }
    *state = {.rampFactor = 1.0F / static_cast<float>(blockSize)};
    for (uint32_t c = 0; records != nullptr && c < channels; ++c) {
        const auto setup = readSetup(orvixReadValue<OrvixDpRecord>(records + c), rateIndex(sampleRate));
        if (!setup) {
            // One unusable record drops those of both channels. The cuts are then inert, and the
            // call still succeeds.
            state->setups = {};
            break;
        }
        state->setups[c] = *setup;
    }
    return kOrvixOk;
}

void orvixDpReset(OrvixDpState* state) {
    state->signals.fill({});
}

OrvixResult orvixDpPrepare(OrvixDpState* state, const uint32_t* dpEnable, const float* const* in, float* const* out,
                           uint32_t sampleRate, uint32_t n, uint32_t channels, float* scratch) {
    if (!isSupported(sampleRate, n, channels)) {
        return kOrvixErrArgument;
    }
    // Copied ahead of the enable test, so the output carries the signal when the cuts are off.
    orvixCopyChannels(in, out, channels, n);
    if (*dpEnable == 0) {
        return kOrvixOk;
    }
    // Every block of a longer call uses the same measurement, but the smoother takes one step per
    // block: 128 samples give two steps.
    for (uint32_t start = 0; start < n; start += kOrvixDpBlock) {
        std::array<float*, kMaxChannels> block{};
        for (uint32_t c = 0; c < channels; ++c) {
            if (state->setups[c].mode > kDynamicCuts) {
                // The mode is not checked when a record is read. The error comes up in the first
                // block, before a cut has run, so the output still holds the plain copy.
                return kErrUnknownMode;
            }
            chooseTargets(state->setups[c], state->signals[c]);
            block[c] = out[c] + start;
        }
        orvixDpApplyCuts(state, block.data(), block.data(), kOrvixDpBlock, channels, scratch);
    }
    return kOrvixOk;
}

OrvixResult orvixDpAnalyse(OrvixDpState* state, const uint32_t* dpEnable, const float* const* in, uint32_t sampleRate,
                           uint32_t n, uint32_t channels, float* /*scratch*/) {
    // Together the two tests leave exactly 64 samples, the size of the band buffers in measure.
    if (n > kOrvixDpBlock || !isSupported(sampleRate, n, channels)) {
        return kOrvixErrArgument;
    }
    for (uint32_t c = 0; *dpEnable != 0 && c < channels; ++c) {
        measure(state->setups[c], state->signals[c], in[c], n);
    }
    return kOrvixOk;
}

OrvixResult orvixDpApplyCuts(OrvixDpState* state, const float* const* in, float* const* out, uint32_t n,
                             uint32_t channels, float* scratch) {
    orvixCopyChannels(in, out, channels, n);
    for (uint32_t c = 0; c < channels; ++c) {
        const OrvixDpSetup& setup = state->setups[c];
        for (uint32_t band = 0; band < setup.cutBands; ++band) {
            // The cuts run in series, each on the output of the one before, so one scratch buffer
            // serves them all.
            applyCut(state->signals[c].cuts[band], setup.cutSections[band], state->rampFactor, out[c], n, scratch);
        }
    }
    return kOrvixOk;
}
