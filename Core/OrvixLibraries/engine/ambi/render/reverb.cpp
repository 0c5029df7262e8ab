// Sizing and set-up; reverb_process.cpp has the signal path.
#include "engine/ambi/render/reverb.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/render/instance.h"

namespace {

// In samples, so the diffuser's delay gets shorter in time as the rate rises. Every diffuser line
// is given kDiffuserCapacity, which therefore must not fall below the largest entry.
constexpr uint32_t kDiffuserLengths[kAmbiReverbDiffuserLines] = {7, 11, 19, 37};
constexpr uint32_t kDiffuserCapacity = 74;
constexpr float kShelfRangeDb = 30;

struct Network {
    uint32_t lineCount;
    float leastAutoDecayMs;        ///< Chosen from this decay time on, when the words name no line count.
    std::string_view tapSigns[2];  ///< Left and right, line by line.
};

// Searched from the top and the first match wins, so the decay limits must stay in falling order
// and the last must be 0 to catch every positive decay. A longest decay of 1500 ms fails the 2000
// limit and gets 8 lines. Each sign string needs one character per line, because setUpMixing
// indexes it by line.
constexpr Network kNetworks[] = {
    {16, 2000, {"++-++++-++-++++-", "+++--++++-++-+++"}},
    {8, 1000, {"++-++++-", "+-++-+++"}},
    {4, 0, {"++-+", "+-++"}},
};

float longestDecay(const AmbiReverbWords& words) {
    return std::max({words.lowDecay, words.midDecay, words.highDecay});
}

/// The line count must be a valid one, and the decay times positive.
const Network& networkFor(const AmbiReverbWords& words) {
    return *std::find_if(std::begin(kNetworks), std::end(kNetworks), [&](const Network& network) {
        return words.lineCount != 0 ? words.lineCount == network.lineCount
                                    : longestDecay(words) >= network.leastAutoDecayMs;
    });
}

/// Calls visit(line, capacity) for every line that needs memory, in the order in which they get it.
template <typename Visit>
QorAmbiResult forEachLine(AmbiRoomReverb& reverb, const AmbiReverbSummary& summary, Visit visit) {
    // ambiReverbGetSize and ambiReverbInit both walk the lines through here, which keeps the
    // reported size in step with what the arena hands out. A new line with memory of its own
    // belongs in this function.
    for (AmbiReverbLine& line : reverb.preDelay) {
        AMBI_RETURN_IF_FAILED(visit(line, summary.preDelayCapacity));
    }
    // Lines from lineCount on get no memory, so nothing else may touch their delays.
    for (uint32_t i = 0; i < summary.lineCount; ++i) {
        AMBI_RETURN_IF_FAILED(visit(reverb.line[i], summary.lineLength[i]));
    }
    for (AmbiReverbLine& line : reverb.diffuser) {
        AMBI_RETURN_IF_FAILED(visit(line, summary.diffuserCapacity));
    }
    return kAmbiOk;
}

// The level is taken relative to the middle band, because inputGain already applies midLevel to
// the whole signal. With midLevel -10 and level -60, the limit gives -40 and the shelf gets -30
// dB.
AmbiBiquad designShelf(AmbiFilterType type, float rate, float frequency, float level, float midLevel) {
    // In this order a NaN ends up at the lower limit.
    const float limited = std::min(std::max(midLevel - kShelfRangeDb, level), midLevel + kShelfRangeDb);
    // A fresh design has type kNone, so the call below cannot mistake it for a finished one. A
    // frequency at or above half the rate leaves the biquad as constructed.
    AmbiDesignedBiquad shelf;
    ambiReverbDesignFilter(&shelf, {type, rate, frequency, limited - midLevel, 1});
    return shelf.biquad;
}

void setUpInputEq(AmbiRoomReverb& reverb, const AmbiReverbWords& words, float rate) {
    // Without two positive crossovers, NaN included, the shelves and the gain of 1 stay as
    // ambiReverbInit reset them, and midLevel has no effect either.
    if (!(words.crossoverA > 0 && words.crossoverB > 0)) {
        return;
    }
    // The two crossovers may come in either order; the lower one always feeds the low shelf.
    const auto [low, high] = std::minmax(words.crossoverA, words.crossoverB);
    reverb.inputGain = std::pow(10.0F, words.midLevel * 0.05F);
    for (auto& shelves : reverb.inputShelves) {
        shelves[0] = designShelf(AmbiFilterType::kHighShelf, rate, high, words.highLevel, words.midLevel);
        shelves[1] = designShelf(AmbiFilterType::kLowShelf, rate, low, words.lowLevel, words.midLevel);
    }
}

// With a weight of 1/sqrt(lineCount) the Hadamard matrix is orthogonal: it spreads energy between
// the lines without adding or removing any, so the decay is left to the losses in the lines. This
// needs a line count that is a power of two.
void setUpMixing(AmbiRoomReverb& reverb, const Network& network) {
    const float weight = 1 / std::sqrt(static_cast<float>(network.lineCount));
    for (uint32_t j = 0; j < network.lineCount; ++j) {
        for (size_t side = 0; side < 2; ++side) {
            reverb.taps[side][j] = network.tapSigns[side][j] == '+' ? weight : -weight;
        }
        for (uint32_t k = 0; k < network.lineCount; ++k) {
            // The sign is the parity of the bits that j and k share. For 4 lines the weight is
            // 0.5: j = 3, k = 1 share one bit and give -0.5, while j = 3, k = 3 share two and give
            // 0.5.
            reverb.feedback[j][k] = std::popcount(j & k) % 2 == 0 ? weight : -weight;  // Sylvester's construction.
        }
    }
    reverb.lineCount = network.lineCount;
}

// Needs the delays attached already, since each set-up first sets the length of its delay.
QorAmbiResult setUpLines(AmbiRoomReverb& reverb, const AmbiReverbWords& words, const AmbiReverbSummary& summary) {
    const AmbiDecayWords decay{words.lowDecay, words.lowCorner, words.midDecay, words.highCorner, words.highDecay};
    for (uint32_t i = 0; i < summary.lineCount; ++i) {
        AMBI_RETURN_IF_FAILED(ambiReverbLineSetUp(reverb.line[i], summary.lineLength[i], summary.rate, decay));
    }
    // The pre-delay is damped by the same decay words, so the time spent in it counts as part of
    // the decay.
    for (AmbiReverbLine& line : reverb.preDelay) {
        AMBI_RETURN_IF_FAILED(ambiReverbLineSetUp(line, summary.preDelayCapacity, summary.rate, decay));
    }
    // The diffuser lines are so short that they get the longest decay time alone, without the
    // corners.
    for (uint32_t i = 0; i < kAmbiReverbDiffuserLines; ++i) {
        AMBI_RETURN_IF_FAILED(ambiReverbLineSetUp(reverb.diffuser[i], kDiffuserLengths[i], summary.rate,
                                                  {.lowDecay = longestDecay(words)}));
    }
    reverb.tapsBeforeDelay = summary.tapsBeforeDelay;
    return kAmbiOk;
}

// A cutoff that is zero, negative, NaN or not below half the rate switches the filter off. The
// upper bound matches the one in ambiReverbDesignFilter, which would otherwise leave the filter
// without a design.
void setUpSideHighPass(AmbiRoomReverb& reverb, float cutoff, float rate) {
    reverb.sideBypass = !(cutoff > 0 && cutoff < rate / 2);
    if (!reverb.sideBypass) {
        ambiReverbDesignFilter(&reverb.sideHighPass, {AmbiFilterType::kHighPass, rate, cutoff, 0, 1});
    }
}

}  // namespace

QorAmbiResult ambiReverbAnalyse(const AmbiReverbWords* words, uint32_t rate, AmbiReverbSummary* summary) {
    if (words == nullptr || summary == nullptr) {
        return kAmbiNullPointer;
    }
    if (!ambiIsLineCount(words->lineCount)) {
        return kAmbiBadLineCount;
    }
    // Written as a negated conjunction so that a NaN in any of these words is refused too. A
    // delayScale of 0 passes and asks for the automatic scale.
    if (!(words->lowDecay > 0 && words->midDecay > 0 && words->highDecay > 0 && words->delayScale >= 0)) {
        return kAmbiBadRoomWord;
    }
    *summary = {.rate = static_cast<float>(rate),
                .lineCount = networkFor(*words).lineCount,
                .diffuserCapacity = kDiffuserCapacity};

    const float scale = words->delayScale != 0
                            ? words->delayScale
                            : ambiReverbAutoScale(summary->lineCount, summary->rate, longestDecay(*words));
    const auto table = ambiReverbLengthTable(summary->lineCount);
    // Prime lengths share no common factor unless they are equal, which keeps the echoes of
    // different lines from piling up at the same instants. The table rises, so entry 0 remains the
    // shortest line.
    std::transform(table.begin(), table.end(), summary->lineLength,
                   [scale](float length) { return ambiReverbNearestPrime(ambiWholeSamples(length * scale)); });

    const uint32_t preDelay = ambiWholeSamples(words->preDelay * 0.001F * summary->rate);
    const uint32_t shortest = summary->lineLength[0];
    // At 48000 Hz with a shortest line of 1499, a pre-delay of 40 ms is 1920 samples: the line
    // supplies 1499 and the capacity is the remaining 421. At 20 ms, or 960 samples, the line is
    // too long, so the full 960 go to the pre-delay. The comparison also keeps the unsigned
    // subtraction from wrapping.
    summary->tapsBeforeDelay = shortest > preDelay;
    summary->preDelayCapacity = summary->tapsBeforeDelay ? preDelay : preDelay - shortest;
    return kAmbiOk;
}

QorAmbiResult ambiReverbGetSize(const AmbiReverbWords* words, uint32_t rate, uint64_t* size) {
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    AmbiReverbSummary summary;
    AMBI_RETURN_IF_FAILED(ambiReverbAnalyse(words, rate, &summary));
    // Only there to give forEachLine something to walk; the visitor looks at the capacities alone.
    AmbiRoomReverb unused;
    *size = 0;
    return forEachLine(unused, summary, [size](AmbiReverbLine&, uint32_t capacity) {
        uint64_t bytes = 0;
        const QorAmbiResult result = ambiDelayLineGetSize(capacity, &bytes);
        *size += bytes;
        return result;
    });
}

// The reverb is reset first and gets its sample rate last, so a failure on the way leaves
// sampleRate at 0, which marks it as not initialised. `memory` must hold at least what
// ambiReverbGetSize reports for the same words and rate.
QorAmbiResult ambiReverbInit(AmbiRoomReverb* reverb, const AmbiReverbWords* words, uint32_t rate, void* memory) {
    if (reverb == nullptr) {
        return kAmbiNullPointer;
    }
    *reverb = {};
    AmbiReverbSummary summary;
    AMBI_RETURN_IF_FAILED(ambiReverbAnalyse(words, rate, &summary));
    AmbiArena arena(memory);
    AMBI_RETURN_IF_FAILED(forEachLine(*reverb, summary, [&arena](AmbiReverbLine& line, uint32_t capacity) {
        return ambiDelayLineAttach(&line.delay, capacity, arena.take<float>(capacity));
    }));

    setUpInputEq(*reverb, *words, summary.rate);
    setUpMixing(*reverb, networkFor(*words));
    // Whatever the reason a line gives, the caller sees one result code for this stage.
    if (setUpLines(*reverb, *words, summary) != kAmbiOk) {
        return kAmbiReverbSetUpFailed;
    }
    setUpSideHighPass(*reverb, words->sideCutoff, summary.rate);
    reverb->sampleRate = summary.rate;
    return kAmbiOk;
}

void ambiReverbClear(AmbiRoomReverb* reverb) {
    for (auto& shelves : reverb->inputShelves) {
        ambiBiquadResetAll(shelves, std::size(shelves));
    }
    std::fill(std::begin(reverb->lineOut), std::end(reverb->lineOut), 0.0F);
    // Stops at lineCount because the lines after it have no memory attached.
    std::for_each_n(reverb->line, reverb->lineCount, ambiReverbLineClear);
    std::for_each(std::begin(reverb->diffuser), std::end(reverb->diffuser), ambiReverbLineClear);
    std::for_each(std::begin(reverb->preDelay), std::end(reverb->preDelay), ambiReverbLineClear);
    ambiBiquadReset(&reverb->sideHighPass.biquad);
}

// Frees nothing, as the memory belongs to the caller. A rate of 0 is what marks the reverb as not
// initialised.
void ambiReverbRelease(AmbiRoomReverb* reverb) {
    reverb->sampleRate = 0;
}
