/*
 * Measures the room reverb from its impulse responses and from its separate parts: the lines with
 * their absorption filters, the diffuser and the sizing. The helper Reverb asks for the size,
 * provides the memory and initialises the state; its Process returns processed copies of the two
 * sends. Decay times, single echoes and levels at given frequencies are then compared with values
 * worked out from the reverb's words. Delay lines keep their contents between calls, so a test
 * that needs a clean start builds a new Reverb or clears the old one.
 */
#include "engine/ambi/render/reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

// The reverb works in the memory held beside it, so both must live equally long. A temporary is
// enough for one Process call, because the returned signals are copies.
struct Reverb {
    explicit Reverb(const AmbiReverbWords& words, uint32_t rate = 48000) {
        uint64_t size = 0;
        // Sizing and initialisation have to receive the same words and rate, because both
        // determine how long the delay lines are.
        EXPECT_EQ(ambiReverbGetSize(&words, rate, &size), kAmbiOk);
        memory = Memory(size);
        EXPECT_EQ(ambiReverbInit(&reverb, &words, rate, memory.data()), kAmbiOk);
    }

    /// The answer to a signal on the left send, or on both.
    Stereo Process(const Signal& left, const Signal& right = {}) {
        Stereo signal{left, right.empty() ? Signal(left.size()) : right};
        // The signals are both input and output: the sends go in and are replaced by the two sides
        // of the room.
        ambiReverbProcess(&reverb, static_cast<uint32_t>(left.size()), signal[0].data(), signal[1].data());
        return signal;
    }

    Words memory;
    AmbiRoomReverb reverb;
};

/// Three times the time in which the backward-integrated energy in a band falls from -5 to -25 dB.
double DecayMs(Signal response, double hz) {
    // The band-pass is applied twice for steeper skirts, so that neighbouring bands with longer
    // decays do not hide the one being measured.
    for (int pass = 0; pass < 2; ++pass) {
        const auto w = static_cast<float>(2 * std::numbers::pi * hz / 48000);
        const float alpha = std::sin(w) / 6;
        AmbiBiquad bandPass;
        // The arguments run a0, a1, a2, b0, b1, b2. Numerator and denominator agree at hz, so the
        // gain there is 1, and alpha = sin(w) / 6 means a Q of 3.
        ambiBiquadSet(&bandPass, 1 + alpha, -2 * std::cos(w), 1 - alpha, alpha, 0, -alpha);
        ambiBiquadProcess(&bandPass, static_cast<uint32_t>(response.size()), response.data());
    }
    // The extra last element stays zero, so the search for a level ends inside the vector whenever
    // the response has any energy.
    std::vector<double> remaining(response.size() + 1);
    for (size_t n = response.size(); n-- > 0;) {
        remaining[n] = remaining[n + 1] + double{response[n]} * response[n];
    }
    const auto timeTo = [&](double db) {
        const double level = remaining[0] * std::pow(10, db / 10);
        return std::find_if(remaining.begin(), remaining.end(), [=](double e) { return e < level; }) -
               remaining.begin();
    };
    // The fall from -5 to -25 dB is 20 dB, a third of the usual 60, and 48 samples make a
    // millisecond: a fall over 4800 samples means 100 ms, hence a decay of 300 ms.
    return 3 * static_cast<double>(timeTo(-25) - timeTo(-5)) / 48;
}

// Compares with exact zero, which holds because nothing has yet left the cleared lines; a silent
// signal gives its own length.
size_t Onset(const Signal& signal) {
    return std::find_if(signal.begin(), signal.end(), [](float x) { return x != 0; }) - signal.begin();
}

// The biquad is taken by value, so the caller's filter keeps its state.
Signal ImpulseResponse(AmbiBiquad biquad) {
    Signal response = Impulse(8192);
    ambiBiquadProcess(&biquad, 8192, response.data());
    return response;
}

TEST(Reverb, DecaysAsItsWordsSayInEveryBand) {
    for (const uint32_t lineCount : {4, 8, 16}) {
        AmbiReverbWords words = kBuiltinRoom;
        words.lineCount = lineCount;
        // Half a second of response has to contain the whole fall to -25 dB in each measured band.
        const Signal response = Reverb(words).Process(Impulse(24000))[0];
        EXPECT_NEAR(DecayMs(response, 560) / words.midDecay, 1, 0.15) << lineCount;
        EXPECT_NEAR(DecayMs(response, 8000) / words.highDecay, 1, 0.15) << lineCount;
        EXPECT_GT(DecayMs(response, 100) / words.midDecay, 1.15) << lineCount;
    }
}

TEST(Reverb, FirstReflectionComesAfterThePreDelayAndAClearForgetsEverything) {
    for (const float preDelayMs : {18.75F, 5.0F}) {  // Longer and shorter than the shortest line.
        AmbiReverbWords words = kBuiltinRoom;
        words.preDelay = preDelayMs;
        Reverb reverb(words);
        const Stereo first = reverb.Process(Impulse(4000));
        // At 48 samples a millisecond the onsets are 900 and 240. The shortest line of this room
        // has 659 samples, so it has to count as part of the longer pre-delay and must not hold
        // back the shorter one.
        EXPECT_EQ(Onset(first[0]), static_cast<size_t>(preDelayMs * 48));

        // An odd amount of noise leaves the lines full and their positions moved, so the exact
        // match afterwards depends on the clear alone.
        reverb.Process(Noise(777));
        ambiReverbClear(&reverb.reverb);
        EXPECT_EQ(reverb.Process(Impulse(4000)), first);
    }
}

TEST(Reverb, EchoesComeFromEveryLineTheDiffuserAndTheFeedback) {
    constexpr size_t kPreDelay = 2400 - 1499;  // What the shortest line leaves of 50 ms.
    constexpr double kDiffused = -0.62;        // What passes straight through the all-pass.
    const struct {
        std::vector<uint32_t> lengths;
        std::string_view agreement;  ///< For each line, whether its echo has the same sign on both sides.
    } networks[] = {
        {{1499, 2039, 2767, 3739}, "+--+"},
        {{1499, 1709, 1949, 2221, 2531, 2887, 3299, 3739}, "+--+-++-"},
        {{1499, 1597, 1693, 1801, 1913, 2039, 2161, 2297, 2447, 2593, 2767, 2939, 3121, 3319, 3527, 3739},
         "++---++-+--+-++-"},
    };
    // A first echo is scaled by one over the line count, which the multiplications below undo. An
    // echo that went round the feedback has passed the mixing once more, hence the power of 1.5;
    // it comes one sample later, and twice as strong because both orders of the two lines
    // coincide.
    for (const auto& [lengths, agreement] : networks) {
        const auto lineCount = static_cast<uint32_t>(lengths.size());
        // Without loss, and then losing 60 dB a second in every band, in the lines and in the pre-delay alike.
        for (const float decayMs : {1e9F, 1000.0F}) {
            SCOPED_TRACE(testing::Message() << lineCount << " lines, decay " << decayMs);
            const AmbiReverbWords words{0, 100, 0, 1000, 0, decayMs, 100, decayMs, 1000, decayMs, lineCount, 50, 1, 0};
            const auto [left, right] = Reverb(words).Process(Impulse(5000));
            // Sixty dB are a factor of 10^-3 for each decay time. At 1000 ms, the 2400 samples to
            // the first echo are 50 ms and give 10^-0.15, about 0.71; at 1e9 ms the factor is
            // practically 1.
            const auto loss = [&](size_t samples) { return std::pow(10, -3000.0 * samples / 48000 / decayMs); };
            // Nothing else has arrived yet.
            EXPECT_NEAR(left[kPreDelay + lengths[0]] * lineCount, kDiffused * loss(kPreDelay + lengths[0]), 1e-4);
            EXPECT_EQ(Peak(Samples(left).first(kPreDelay + lengths[0])), 0);
            // Only the first four lines pass through the diffuser, so from the fifth on the echo
            // keeps its full strength. The right side has the same size, with the sign given by
            // the table.
            for (size_t j = 0; j < lineCount; ++j) {
                // The tolerance is for the tails that the diffuser gives to earlier echoes.
                const double echo = (j < 4 ? kDiffused : 1) * loss(kPreDelay + lengths[j]);
                EXPECT_NEAR(left[kPreDelay + lengths[j]] * lineCount, echo, 0.15) << j;
                EXPECT_NEAR(right[kPreDelay + lengths[j]] * lineCount, agreement[j] == '+' ? echo : -echo, 0.15) << j;
            }
            // These offsets are the lengths of the four diffuser lines, each giving its own echo
            // shortly after the first one.
            for (const auto& [delay, sign] : {std::pair{7, 1}, {11, 1}, {19, -1}, {37, 1}}) {
                EXPECT_GT(sign * left[kPreDelay + lengths[0] + delay] * lineCount, 0.2) << delay;
            }
            // Through the first two lines, in either order.
            EXPECT_NEAR(left[kPreDelay + lengths[0] + lengths[1] + 1] * std::pow(lineCount, 1.5),
                        2 * kDiffused * kDiffused * loss(kPreDelay + lengths[0] + lengths[1] + 1), 0.1);
        }
    }
}

TEST(Reverb, ALineLosesWhatTheRoomLosesDuringItsLength) {
    // Runs a single line of 480 samples, which is 10 ms, outside the network and returns its loss
    // at one frequency as a positive number.
    const auto lossDb = [](const AmbiDecayWords& decay, double hz) {
        Floats memory(480);
        AmbiReverbLine line;
        ambiDelayLineAttach(&line.delay, 480, memory.data());
        EXPECT_EQ(ambiReverbLineSetUp(line, 480, 48000, decay), kAmbiOk);
        Signal response = Impulse(2048);
        for (float& sample : response) {
            sample = ambiReverbLineStep(line, sample);
        }
        return -ResponseDb(response, hz, 48000);
    };
    EXPECT_NEAR(lossDb({}, 1000), 0, 0.01);
    // Ten milliseconds are a tenth of the mid decay of 100 ms, so 6 of the 60 dB are lost; the low
    // decay of 50 ms would have cost 12.
    EXPECT_NEAR(lossDb({.lowDecay = 50, .midDecay = 100}, 1000), 6, 0.01);
    EXPECT_NEAR(lossDb({0, 200, 0, 2000, 0}, 1000), 2, 0.01);  // 200 dB a second where a band has no decay time.

    // A high corner below the low one is raised to it, and there the loss is halfway between 3 and 12 dB.
    EXPECT_NEAR(lossDb({200, 2000, 100, 100, 50}, 2000), 7.5, 0.01);
}

TEST(Reverb, TheDiffuserLosesInEveryBandWhatTheLongestDecayLoses) {
    // Decay times far apart, so that only the longest one of the three gives these losses.
    for (const auto& [low, high] : {std::pair{8000.0F, 50.0F}, {50.0F, 8000.0F}}) {
        SCOPED_TRACE(testing::Message() << "low " << low << " ms, high " << high << " ms");
        AmbiReverbWords words = kBuiltinRoom;
        words.lowDecay = low;
        words.midDecay = 100;
        words.highDecay = high;
        Reverb reverb(words);
        const uint32_t lengths[] = {7, 11, 19, 37};
        for (size_t k = 0; k < std::size(lengths); ++k) {
            // 48 samples are enough to hold the single echo of the longest diffuser line, at 37.
            Signal response = Impulse(48);
            for (float& sample : response) {
                sample = ambiReverbLineStep(reverb.reverb.diffuser[k], sample);
            }
            // -60 dB in 8000 ms, whatever the frequency: one gain for the whole line.
            const double gain = std::pow(10, -3.0 * lengths[k] / 48000 / 8);
            EXPECT_NEAR(response[lengths[k]], gain, 1e-6) << k;
            // The RMS times the root of the length is the root of the summed squares. It equals
            // the gain only if the sample checked above is the sole nonzero one.
            EXPECT_NEAR(Rms(response) * std::sqrt(48.0), gain, 1e-6) << k;  // And nothing else.
        }
    }
}

TEST(Reverb, InputLevelsShapeTheOutputAndTheBassStaysInTheMiddle) {
    // Flat levels give the reference, and subtracting its response removes the colour of the room,
    // so only the input shaping and the side filter remain.
    AmbiReverbWords flat = kBuiltinRoom;
    flat.lowLevel = flat.midLevel = flat.highLevel = 0;
    flat.sideCutoff = 24000;
    const Stereo reference = Reverb(flat).Process(Impulse(32000));

    AmbiReverbWords shaped = flat;
    shaped.crossoverA = 8000;  // In either order.
    shaped.crossoverB = 200;
    shaped.lowLevel = -12;
    shaped.midLevel = -6;
    shaped.highLevel = -50;  // Limited to 30 dB below the middle.
    shaped.sideCutoff = 400;
    const Stereo output = Reverb(shaped).Process(Impulse(32000));

    // A rightSign of 1 adds the sides and measures the middle; -1 subtracts them and measures the
    // difference between left and right.
    const auto changeDbOf = [](const Stereo& changed, const Stereo& flatOne, double hz, float rightSign) {
        return ResponseDb(Sum(changed[0], Scaled(changed[1], rightSign)), hz, 48000) -
               ResponseDb(Sum(flatOne[0], Scaled(flatOne[1], rightSign)), hz, 48000);
    };
    const auto changeDb = [&](double hz, float rightSign) { return changeDbOf(output, reference, hz, rightSign); };
    EXPECT_NEAR(changeDb(40, 1), -12, 0.3);
    // At a crossover the level is halfway between its neighbours in dB: -9 between -12 and -6
    // here, and -21 at 8000 Hz between -6 and -36, the high level after its limit.
    EXPECT_NEAR(changeDb(200, 1), -9, 0.3);
    EXPECT_NEAR(changeDb(1000, 1), -6, 0.3);
    EXPECT_NEAR(changeDb(8000, 1), -21, 0.3);
    EXPECT_NEAR(changeDb(22000, 1), -36, 0.3);
    EXPECT_NEAR(changeDb(400, -1) - changeDb(400, 1), -3, 0.3);
    // The side signal is 3 dB down at the cutoff of 400 Hz and falls by 12 dB an octave below it,
    // so two octaves lower it has lost 24 dB.
    EXPECT_NEAR(changeDb(100, -1) - changeDb(100, 1), -24, 0.3);

    // The right send is shaped alike.
    const Stereo fromRight = Reverb(shaped).Process(Signal(32000), Impulse(32000));
    const Stereo flatFromRight = Reverb(flat).Process(Signal(32000), Impulse(32000));
    for (const auto& [hz, db] : {std::pair{40.0, -12.0}, {1000.0, -6.0}, {22000.0, -36.0}}) {
        EXPECT_NEAR(changeDbOf(fromRight, flatFromRight, hz, 1), db, 0.3) << hz;
    }
}

TEST(Reverb, AbsorptionMeetsItsThreeGainsAndStaysStableWithACornerAboveNyquist) {
    AmbiBiquad absorption;
    ambiReverbDesignAbsorption(&absorption, 48000, -1, 100, -3, 10000, -9);
    const Signal response = ImpulseResponse(absorption);
    // The plateaus are -1, -3 and -9 dB, and each corner lies halfway between its two: -2 at 100
    // Hz and -6 at 10000 Hz.
    for (const auto& [hz, db] : {std::pair{0, -1}, {100, -2}, {1000, -3}, {10000, -6}, {24000, -9}}) {
        EXPECT_NEAR(ResponseDb(response, hz, 48000), db, 0.06) << hz;
    }

    // Each shelf stops at 100 dB of cut and 80 dB of boost.
    for (const auto& [lowDb, dcDb] : {std::pair{-150.0F, -100.0}, {120.0F, 80.0}}) {
        ambiReverbDesignAbsorption(&absorption, 48000, lowDb, 100, 0, 10000, 0);
        // At zero frequency the transfer function reduces to the sums of the coefficients, with
        // the leading denominator term normalised to 1.
        const double dc = (absorption.b0 + absorption.b1 + absorption.b2) / (1 + absorption.a1 + absorption.a2);
        EXPECT_NEAR(ToDb(std::abs(dc)), dcDb, 0.1) << lowDb;
    }

    AmbiReverbWords words = kBuiltinRoom;
    // At a rate of 24000 Hz the highest frequency is 12000 Hz, so this corner cannot be realised
    // as it stands.
    words.highCorner = 20000;
    const Signal tail = Reverb(words, 24000).Process(Impulse(24000))[0];
    // An unstable filter in the feedback would grow; here the second half second must stay 60 dB
    // below the peak.
    EXPECT_LT(Peak(SecondHalf(tail)), Peak(tail) * 1e-3);
}

TEST(Reverb, SizingFollowsTheWords) {
    const auto analyse = [](const AmbiReverbWords& words) {
        AmbiReverbSummary summary{};
        EXPECT_EQ(ambiReverbAnalyse(&words, 48000, &summary), kAmbiOk);
        return summary;
    };
    AmbiReverbWords words = kBuiltinRoom;
    const AmbiReverbSummary builtin = analyse(words);
    // All four lengths are prime, so no two share a divisor and their repetitions seldom fall
    // together.
    EXPECT_EQ(std::vector(builtin.lineLength, builtin.lineLength + 4), (std::vector<uint32_t>{659, 887, 1217, 1637}));
    // Together with the shortest line of 659 samples this makes 900, or 18.75 ms at 48000 Hz.
    EXPECT_EQ(builtin.preDelayCapacity, 241U);

    words.lineCount = 0;
    // With a line count of zero the analysis chooses one from the decay; the values sit on the
    // steps, so 999 ms still gives 4 lines and 1000 ms already 8.
    for (const auto& [decay, lines] : {std::pair{999.0F, 4U}, {1000.0F, 8U}, {2000.0F, 16U}}) {
        words.highDecay = decay;
        EXPECT_EQ(analyse(words).lineCount, lines);
    }
    words.lineCount = 4;
    words.delayScale = 0;
    words.highDecay = 9000;
    // A delay scale of zero likewise leaves the scaling to the analysis, and the long decay leads
    // to long lines.
    EXPECT_EQ(analyse(words).lineLength[0], 7159U);
    EXPECT_EQ(analyse(words).lineLength[3], 7919U);

    // At 1000 Hz a millisecond is a sample: a pre-delay as long as the shortest line leaves the pre-delay lines
    // nothing.
    AmbiReverbWords unscaled = kBuiltinRoom;
    unscaled.delayScale = 1;
    unscaled.preDelay = 1498;
    AmbiReverbSummary summary{};
    ASSERT_EQ(ambiReverbAnalyse(&unscaled, 1000, &summary), kAmbiOk);
    // One sample less than the shortest line of 1499 is still valid: the output is then tapped
    // ahead of the lines, and the pre-delay needs its full 1498 samples.
    EXPECT_TRUE(summary.tapsBeforeDelay);
    EXPECT_EQ(summary.preDelayCapacity, 1498U);
    unscaled.preDelay = 1499;
    uint64_t size = 0;
    EXPECT_EQ(ambiReverbGetSize(&unscaled, 1000, &size), -26);

    // The faults pile up in the same words from here on, so the codes also show their order: a bad
    // line count is reported before a bad decay, and that before a bad pre-delay.
    words.preDelay = 0;
    EXPECT_EQ(ambiReverbGetSize(&words, 48000, &size), -26);
    words.midDecay = 0;
    EXPECT_EQ(ambiReverbGetSize(&words, 48000, &size), -1);
    words.lineCount = 5;
    EXPECT_EQ(ambiReverbGetSize(&words, 48000, &size), -11);
}

}  // namespace
}  // namespace test
