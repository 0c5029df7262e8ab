/*
 * Measures K-weighted energy four channels at a time, and shapes both ends of the spectrum with a
 * pair of shelves. Binding looks up the constants of the sample rate, designs flat shelves and
 * attaches coefficients to each channel's filters, so it has to come before the rest. Measuring
 * carries the filter states through vector lanes and leaves the audio alone; compensation changes
 * the audio, and redesigns the shared shelves when the requested gain differs from the last.
 */
#include "engine/stages/lc/lc_filters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "engine/dsp/sections.h"

namespace {

struct RateConstants {
    uint32_t rate;
    // tan(pi * f / rate): for 500 Hz at 32000 Hz that is tan(0.0491) = 0.0491.
    float tanLow;   ///< For 500 Hz.
    float tanHigh;  ///< For 4000 Hz.
    std::array<OrvixLcCoeffs, 2> kWeighting;
    OrvixLcCoeffs spare;
};
constexpr std::array<RateConstants, 3> kRates = {{
    {32000,
     0.049126852F,
     0.41421357F,
     {{{-1.53887641F, 0.626846135F, 1.51121187F, -2.46468115F, 1.04143906F},
       {-1.98508F, 0.985135674F, 0.997511744F, -1.99502349F, 0.997511744F}}},
     {-1.67605412F, 0.679643035F, 1.47993135F, -2.64919734F, 1.1692661F}},
    {44100,
     0.035634037F,
     0.29292318F,
     {{{-1.6635282F, 0.712496161F, 1.53087449F, -2.65083504F, 1.16892862F},
       {-1.98916268F, 0.989192009F, 0.999556661F, -1.99911332F, 0.999556661F}}},
     {-1.75362551F, 0.755612433F, 1.50828695F, -2.77954054F, 1.27125359F}},
    {48000,
     0.03273661F,
     0.2679492F,
     {{{-1.69065928F, 0.732480764F, 1.5351249F, -2.69169617F, 1.19839287F},
       {-1.99004745F, 0.99007225F, 1.0F, -2.0F, 1.0F}}},
     {-1.77131832F, 0.77301389F, 1.51455545F, -2.80894923F, 1.29439366F}},
}};

const RateConstants* findRate(uint32_t rate) {
    const auto row = std::find_if(kRates.begin(), kRates.end(), [&](const auto& entry) { return entry.rate == rate; });
    return row != kRates.end() ? &*row : nullptr;
}

using Quadratic = std::array<float, 3>;

/// The bilinear transform of high s^2 + sqrt(2 high low) s + low, with the corner pre-warped to `t`.
Quadratic shelfQuadratic(float t, float low, float high) {
    const float middle = std::numbers::sqrt2_v<float> * t * std::sqrt(low * high);
    const float lowTerm = low * t * t;
    // At DC the terms add up to 4 low t^2, and at Nyquist, with alternating signs, to 4 high.
    // Divided by the flat quadratic's 4 t^2 and 4, this leaves the gains `low` and `high` at the
    // two ends.
    return {high + middle + lowTerm, 2.0F * (lowTerm - high), high - middle + lowTerm};
}

/// A cut is the inverse of the boost of the same size.
OrvixLcCoeffs designShelf(float t, float lowGain, float highGain, bool boost) {
    const Quadratic raised = shelfQuadratic(t, lowGain, highGain);
    const Quadratic flat = shelfQuadratic(t, 1.0F, 1.0F);
    const Quadratic& b = boost ? raised : flat;
    const Quadratic& a = boost ? flat : raised;
    const float scale = 1.0F / a[0];
    return {a[1] * scale, a[2] * scale, b[0] * scale, b[1] * scale, b[2] * scale};
}

void designCompensation(OrvixLc& lc, float gainDb) {
    // designShelf wants a gain of at least 1 and a direction, so -6 dB becomes about 2 with
    // `boost` false. At 0 dB the gain is exactly 1, both quadratics agree, and the shelf passes
    // the signal unchanged.
    const float gain = gainDb >= 0.0F ? orvixLcFastGain(gainDb) : 1.0F / orvixLcFastGain(gainDb);
    lc.eqGain = gainDb;
    lc.lowShelf = designShelf(lc.tanLow, gain, 1.0F, gainDb > 0.0F);
    lc.highShelf = designShelf(lc.tanHigh, 1.0F, gain, gainDb > 0.0F);
}

using ChannelGroup = std::array<OrvixLcChannel*, kFloat4Lanes>;

BiquadDf1Section<Float4> loadWeighting(const ChannelGroup& group, size_t stage) {
    const auto lanes = [&](float OrvixBiquadDf1::*word) {
        return Float4{group[0]->kWeighting[stage].*word, group[1]->kWeighting[stage].*word,
                      group[2]->kWeighting[stage].*word, group[3]->kWeighting[stage].*word};
    };
    // One lane's coefficients serve all four, because orvixLcBindFilters gives every channel the
    // same set.
    const auto all = [&](size_t i) { return Float4{} + group[0]->kWeighting[stage].coeffs[i]; };
    // Reorders a1, a2, b0, b1, b2 to b0, b1, b2, -a1, -a2.
    return {{all(2), all(3), all(4), -all(0), -all(1)},
            {lanes(&OrvixBiquadDf1::x1), lanes(&OrvixBiquadDf1::x2), lanes(&OrvixBiquadDf1::y1),
             lanes(&OrvixBiquadDf1::y2)}};
}

/// Flushes every state word, not only the last output: far below what is measured, but above the denormals.
void storeWeighting(BiquadDf1Section<Float4> wide, const ChannelGroup& group, size_t stage) {
    for (size_t lane = 0; lane < group.size(); ++lane) {
        BiquadDf1Section<float> section{};
        for (size_t word = 0; word < section.state.size(); ++word) {
            section.state[word] = orvixFlushTiny(wide.state[word][lane]);
        }
        settleSection(section);
        OrvixBiquadDf1& filter = group[lane]->kWeighting[stage];
        // The assignment replaces the whole filter, so its coefficients have to be carried over.
        filter = {section.state[0], section.state[1], section.state[2], section.state[3], filter.coeffs};
    }
}

/// Four channels through both stages at once.
std::array<double, kFloat4Lanes> weightedEnergies(const ChannelGroup& group,
                                                  const std::array<const float*, kFloat4Lanes>& in) {
    using Double4 = double __attribute__((vector_size(kFloat4Lanes * sizeof(double))));
    auto shelf = loadWeighting(group, 0);
    auto highPass = loadWeighting(group, 1);
    Double4 sums{};
    for (int32_t i = 0; i < kOrvixLcBlock; ++i) {
        const Float4 weighted = highPass.step(shelf.step(Float4{in[0][i], in[1][i], in[2][i], in[3][i]}));
        // Widened before squaring, so that small squares are not lost in a large float sum.
        const Double4 wide = __builtin_convertvector(weighted, Double4);
        sums += wide * wide;
    }
    storeWeighting(shelf, group, 0);
    storeWeighting(highPass, group, 1);
    return {sums[0], sums[1], sums[2], sums[3]};
}

}  // namespace

float orvixLcFastGain(float db) {
    // The power of two is written straight into the exponent; a parabola bends the mantissa's straight line.
    constexpr float kOctavesPerDecade = 3.321928F;
    constexpr float kExponentBias = 127.0F;
    constexpr float kBend = 0.33971F;
    // Keeps the biased exponent between 1 and 254, so the result is a normal, finite float: the
    // lowest levels end at 2^-126, not at 0.
    const float octaves = std::clamp(db * 0.05F * kOctavesPerDecade, 1.0F - kExponentBias, kExponentBias);
    const float fraction = octaves - std::floor(octaves);
    // Half an octave, 3.01 dB, shows the bend: 127.5 alone would decode as 1.5, but 0.25 * 0.33971
    // = 0.085 less gives 1.415, against the exact 1.414. At whole octaves the correction is 0.
    const float exponent = octaves + kExponentBias - (fraction - fraction * fraction) * kBend;
    // The factor 2^23 moves the integer part into the exponent field and the fraction into the
    // mantissa.
    return std::bit_cast<float>(static_cast<int32_t>(exponent * 0x1p23F));
}

bool orvixLcSupportsRate(uint32_t rate) {
    return findRate(rate) != nullptr;
}

void orvixLcBindFilters(OrvixLc* lc) {
    // The lookup is dereferenced untested, so sampleRate must be in the table; orvixLcSetRate
    // checks that before it stores the rate.
    const RateConstants& constants = *findRate(lc->sampleRate);
    lc->tanLow = constants.tanLow;
    lc->tanHigh = constants.tanHigh;
    designCompensation(*lc, 0.0F);
    for (uint32_t c = 0; c < lc->channels; ++c) {
        OrvixLcChannel& channel = *lc->channel[c];
        orvixBiquadDf1SetCoeffs(&channel.lowShelf, lc->lowShelf.data());
        orvixBiquadDf1SetCoeffs(&channel.highShelf, lc->highShelf.data());
        orvixBiquadDf1SetCoeffs(&channel.spare, constants.spare.data());
        for (size_t stage = 0; stage < channel.kWeighting.size(); ++stage) {
            orvixBiquadDf1SetCoeffs(&channel.kWeighting[stage], constants.kWeighting[stage].data());
        }
    }
}

void orvixLcCompensate(OrvixLc* lc, float gainDb, const float* const* in, float* const* out, int32_t channels) {
    // The filters stay bound to the arrays in `lc`, so rewriting those is enough, and the filter
    // states run on.
    if (gainDb != lc->eqGain) {
        designCompensation(*lc, gainDb);
    }
    for (int32_t c = 0; c < channels; ++c) {
        orvixBiquadDf1Process(&lc->channel[c]->lowShelf, in[c], out[c], kOrvixLcBlock);
        orvixBiquadDf1Process(&lc->channel[c]->highShelf, out[c], out[c], kOrvixLcBlock);
    }
}

double orvixLcMeanSquare(OrvixLc* lc, const float* const* in, int32_t channels) {
    const auto count = static_cast<size_t>(channels);
    double sum = 0.0;
    for (size_t first = 0; first < count; first += kFloat4Lanes) {
        // Spare lanes repeat the last channel, and so end in the same state.
        ChannelGroup group;
        std::array<const float*, kFloat4Lanes> inputs;
        for (size_t lane = 0; lane < kFloat4Lanes; ++lane) {
            // With six channels the second group is 4, 5, 5, 5. For no channels the loop does not
            // run, so `count - 1` cannot wrap.
            const size_t c = std::min(first + lane, count - 1);
            group[lane] = lc->channel[c];
            inputs[lane] = in[c];
        }
        const auto energies = weightedEnergies(group, inputs);
        // Counts each real channel once and leaves out the repeated lanes.
        for (size_t c = first; c < std::min(first + kFloat4Lanes, count); ++c) {
            sum += lc->channelWeights[c] * energies[c - first];
        }
    }
    // Divided by the frames but not by the channels: two equal channels of weight 1 read 3 dB
    // above one.
    return sum / kOrvixLcBlock;
}
