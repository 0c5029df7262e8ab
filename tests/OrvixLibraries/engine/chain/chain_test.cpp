#include "engine/chain/chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/chain/ambi_block.h"
#include "engine/chain/chain_words.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/stages/aeq.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"
#include "support/signals.h"

namespace {

/// Hands out odd addresses, fails on request, and knows what is still out.
struct Heap {
    static void* Allocate(uint32_t size, void* /*reserved*/, void* context) {
        auto& heap = *static_cast<Heap*>(context);
        if (heap.requestsLeft-- == 0) {
            return nullptr;
        }
        std::unique_ptr<char[]> memory(new char[size + 1]);
        void* piece = &memory[1];
        heap.pieces[piece] = std::move(memory);
        return piece;
    }

    static void Release(void* piece, void* context) { EXPECT_EQ(static_cast<Heap*>(context)->pieces.erase(piece), 1U); }

    int requestsLeft;
    std::map<void*, std::unique_ptr<char[]>> pieces;
    OrvixAllocator allocator{Allocate, Release, this};
};

template <typename Object, typename Create, typename Free>
void ExpectNoLeakWhicheverRequestFails(Create create, Free release) {
    for (int granted = 0;; ++granted) {
        Heap heap{granted};
        Object* object = nullptr;
        const bool created = create(&object, &heap.allocator) == kOrvixOk;
        EXPECT_EQ(created, heap.requestsLeft == 0);
        EXPECT_EQ(created, object != nullptr);
        EXPECT_TRUE(!created || release(object, &heap.allocator) == kOrvixOk);
        ASSERT_TRUE(heap.pieces.empty()) << granted;
        if (heap.requestsLeft >= 0) {
            return;
        }
    }
}

TEST(ChainMemory, GivesEverythingBackToAnAllocator) {
    ExpectNoLeakWhicheverRequestFails<OrvixChain>(
        [](OrvixChain** out, const OrvixAllocator* from) { return orvixChainCreate(out, nullptr, from, nullptr); },
        orvixChainFree);
    ExpectNoLeakWhicheverRequestFails<OrvixAmbiBlock>(
        [](OrvixAmbiBlock** out, const OrvixAllocator* from) { return orvixAmbiBlockCreate(out, nullptr, from); },
        orvixAmbiBlockFree);
}

struct ChainInBlock : testing::Test {
    void SetUp() override { ASSERT_EQ(orvixChainCreate(&chain, &memory[1], nullptr, nullptr), kOrvixOk); }

    void Set(OrvixParamId id, uint32_t value) { ASSERT_EQ(orvixChainSetParam(chain, id, &value, nullptr), kOrvixOk); }

    int32_t HighBandGain(size_t side) {
        EXPECT_EQ(orvixChainUpdateHighBandGain(chain), kOrvixOk);
        return chain->mr[side]->highGainRaw;
    }

    /// `signal` on both inputs, through the chain's own call, block by block; the left output.
    test::Signal Process(const test::Signal& signal) {
        test::Signal left;
        for (size_t at = 0; at + kOrvixBlockFrames <= signal.size(); at += kOrvixBlockFrames) {
            float* in[kOrvixMaxChannels];
            float* out[kOrvixMaxChannels];
            for (size_t channel = 0; channel < kOrvixMaxChannels; ++channel) {
                in[channel] = audio->buffers[channel];
                out[channel] = audio->buffers[kOrvixMaxChannels + channel];
                std::fill_n(in[channel], kOrvixBlockFrames, 0.0F);
            }
            for (size_t side = 0; side < 2; ++side) {
                std::copy_n(&signal[at], kOrvixBlockFrames, in[side]);
            }
            EXPECT_EQ(orvixChainProcess(chain, in, out, 2, kOrvixMaskStereo, kOrvixBlockFrames, scratch.data()), 0);
            left.insert(left.end(), out[0], out[0] + kOrvixBlockFrames);
        }
        return left;
    }

    struct Audio {
        alignas(32) float buffers[2 * kOrvixMaxChannels][kOrvixBlockFrames];
    };

    std::vector<char> memory = std::vector<char>(orvixChainGetStateSize(nullptr) + 1);
    OrvixChain* chain = nullptr;
    std::unique_ptr<Audio> audio = std::make_unique<Audio>();
    std::vector<double> scratch = std::vector<double>(orvixChainGetScratchSize(nullptr) / sizeof(double) + 1);
};

// A new rate sets the peak limiter up for the stream, and the next block sets it up again for the band that the stages
// work on; its look-ahead is then what the latency counts. The instance resets the chain after a rate change, which
// would do the same, so this goes through the chain's own calls. At 96000 Hz the splitter's impulse response has only
// odd taps, and the peak comes a sample after the delay.
TEST_F(ChainInBlock, RateChangeSetsThePeakLimiterUpForTheStages) {
    constexpr size_t kAt = 100;
    Set(kOrvixParamLcEnable, 1);
    Process(test::Signal(kOrvixBlockFrames));  // Takes up what the creation asked for.
    ASSERT_EQ(orvixChainSetSampleRate(chain, 96000), 0);
    uint32_t latency = 0;
    ASSERT_EQ(orvixChainGetLatency(chain, &latency), 0);
    EXPECT_EQ(latency, (288 + 60 + 150) * 2 + 6U);
    const test::Signal out = Process(test::Impulse(3 * kOrvixBlockFrames, 1.0F, kAt));
    EXPECT_EQ(test::PeakIndex(out), kAt + latency + 1);
}

TEST_F(ChainInBlock, HighBandGainFollowsTheStagesWithinTheSplittersRange) {
    EXPECT_NEAR(HighBandGain(0) * 0x1p-30, 0.753, 0.001);  // Half, times a make-up of 3.56 dB.
    Set(kOrvixParamMbhlBoost, 0x80000);
    EXPECT_NEAR(HighBandGain(0) * 0x1p-30, 0.753 / 2, 0.001);
    Set(kOrvixParamSublmEnable, 0);
    Set(kOrvixParamMbhlEnable, 0);
    EXPECT_EQ(HighBandGain(0), 131060 << 13);

    Set(kOrvixParamMrGain, 16384);
    Set(kOrvixParamGeqRightEnable, 1);
    Set(kOrvixParamGeqRightBand0 + 9, kOrvixGeqBandMax);
    EXPECT_EQ(HighBandGain(0), 65532 << 13);
    EXPECT_EQ(HighBandGain(1), kOrvixMrMaxHighGain);
    Set(kOrvixParamMrGain, 0);
    EXPECT_EQ(HighBandGain(0), kOrvixMrMinHighGain);
}

// Every channel has a band splitter and each side an active EQ, and a setting reaches them all; a get of the splitters
// asks each in turn, and so reads the last.
TEST_F(ChainInBlock, SettingsOfPairedStagesReachEveryInstance) {
    const struct {
        OrvixParamId id;
        uint32_t value;
        uint32_t other;  ///< A value that only the last splitter gets, or 0.
    } cases[] = {
        {0x10016370, 0, 1},     {0x10016371, 1, 0},    {0x10016372, 12345, 2000}, {0x10015030, 1, 0},
        {0x10015031, 16384, 0}, {0x10015032, 8192, 0}, {0x10015033, 4096, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        Set(c.id, c.value);
        const bool splitter = c.id >= 0x10016370;
        uint32_t read = 0;
        for (size_t k = 0; k < (splitter ? chain->mr.size() : chain->aeq.size()); ++k) {
            read = 0;
            ASSERT_EQ(
                splitter ? orvixMrGetParam(chain->mr[k], c.id, &read) : orvixAeqGetParam(chain->aeq[k], c.id, &read),
                0);
            EXPECT_EQ(read, c.value) << k;
        }
        read = 0;
        EXPECT_EQ(orvixChainGetParam(chain, c.id, &read), 0);
        EXPECT_EQ(read, c.value);
        if (splitter) {
            ASSERT_EQ(orvixMrSetParam(chain->mr[7], c.id, &c.other), 0);
            EXPECT_EQ(orvixChainGetParam(chain, c.id, &read), 0);
            EXPECT_EQ(read, c.other);
        }
    }
}

// The running gain in Q17, each step as an integer product and an arithmetic shift.
TEST_F(ChainInBlock, HighBandGainTakesEachStageInItsTurn) {
    constexpr int64_t kUnity = 32767;
    Set(kOrvixParamSublmEnable, 0);
    Set(kOrvixParamMbhlEnable, 0);
    Set(kOrvixParamAeqEnable, 1);
    Set(kOrvixParamAeqInputGain, 16384);
    int64_t g = (int64_t{16384} * kUnity * 0x20000) >> 30;  // The active EQ's input and output gains.
    g = (g * kUnity) >> 15;                                 // "MR Gain".
    g = (g * kUnity) >> 15;                                 // "MBL Output Gain", with MBHL off.
    EXPECT_EQ(HighBandGain(0), g << 13);

    Set(kOrvixParamGeqBandType, 1);
    Set(kOrvixParamGeq5RightEnable, 1);
    Set(kOrvixParamGeq5RightBand0 + 4, 8192);
    Set(kOrvixParamGeq5RightBand0 + 3, 2048);
    EXPECT_EQ(HighBandGain(0), g << 13);
    EXPECT_EQ(HighBandGain(1), ((kUnity * 8192 * g) >> 27) << 13);  // The top band only.

    // At the highest bass level the make-up is 10.62 dB, before the input gain of one half.
    Set(kOrvixParamAeqEnable, 0);
    Set(kOrvixParamSublmEnable, 1);
    Set(kOrvixParamSublmLevel, 0x7FFFFFFF);
    Set(kOrvixParamMbhlEnable, 1);
    Set(kOrvixParamMbhlBoost, 0x40000);
    const double expected = std::pow(10.0, 10.62 / 20) * 0.5 * 0.25 * std::pow(kUnity / 32768.0, 3);
    EXPECT_NEAR(HighBandGain(0) * 0x1p-30, expected, 2e-5);
    // At the lowest, 0.01, it is a tenth of the way from -4.93 dB to -1.41 dB.
    Set(kOrvixParamSublmLevel, 21474836);
    const double lowest = std::pow(10.0, (-4.93 + 0.1 * 3.52) / 20) * 0.5 * 0.25 * std::pow(kUnity / 32768.0, 3);
    EXPECT_NEAR(HighBandGain(0) * 0x1p-30, lowest, 2e-5);
}

// The loudness control counts the surrounds 1.5 dB louder and the LFE not at all, and each eight-channel layout has
// them elsewhere: 0x7A7 is layout 8, 0xA03F layout 9.
TEST_F(ChainInBlock, InputMaskGivesTheLoudnessControlItsLayout) {
    using Weights = std::vector<float>;
    const struct {
        OrvixSpeakerMask mask;
        OrvixResult result;
        Weights weights;
    } cases[] = {
        {0x6, kOrvixOk, {1, 1}},
        {0x3F, kOrvixOk, {1, 1, 1, 1.41F, 1.41F, 0}},
        {0x7A7, kOrvixOk, {1, 1, 1, 0, 1, 1, 1.41F, 1.41F}},
        {0xA03F, kOrvixOk, {1, 1, 1, 0, 1.41F, 1.41F, 1, 1}},
        {0xFF, kOrvixErrRange, {}},
        {0x7FF, kOrvixErrRange, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask);
        EXPECT_EQ(orvixChainSetInputMask(chain, c.mask), c.result);
        if (c.result == kOrvixOk) {
            const OrvixLc& lc = *chain->loudness;
            EXPECT_EQ(Weights(lc.channelWeights.begin(), lc.channelWeights.begin() + lc.layoutChannels), c.weights);
        }
    }
}

// Without a stored set, each family's high-pass is a Butterworth of order 6 at 60 Hz, flat in the pass band.
TEST_F(ChainInBlock, DefaultHighPassIsSixtyHertzAtEveryFamily) {
    Set(kOrvixParamHpfEnable, 1);
    for (const uint32_t rate : {32000, 44100, 48000}) {
        ASSERT_EQ(orvixChainSetSampleRate(chain, rate), kOrvixOk);
        for (size_t side = 0; side < 2; ++side) {
            test::Signal response = test::Impulse(rate);
            orvixBiquadCascadeProcess(chain->highPass[side], response.data(), static_cast<uint32_t>(response.size()));
            // Rounded to single precision, the coefficients move the corner by 0.04 dB at 44100 Hz.
            EXPECT_NEAR(test::ResponseDb(response, 60, rate), -3.01, 0.06) << rate;
            EXPECT_NEAR(test::ResponseDb(response, 1000, rate), 0, 0.002) << rate;
            EXPECT_NEAR(test::ResponseDb(response, 30, rate), -36.1, 0.2) << rate;  // 6 dB an octave for each order.
        }
    }
}

// The defaults choose the filter set of output device 0, and give the bass enhancement a clip floor of 10^-2.4 in Q20
// and a mix weight of 0.8.
TEST_F(ChainInBlock, DefaultsSetTheWordsThatNoIdReaches) {
    ASSERT_EQ(orvixChainSetOutputDevice(chain, 1), kOrvixOk);
    ASSERT_EQ(orvixChainDefaults(chain), kOrvixOk);
    EXPECT_EQ(chain->outputDevice, 0U);
    EXPECT_EQ(chain->ambi->filterSetChoice, 2U);
    EXPECT_EQ(chain->sublm->clipFloorRaw, static_cast<uint32_t>(std::lround(std::pow(10.0, -2.4) * 0x1p20)));
    EXPECT_EQ(chain->sublm->mixWeightRaw, 0x66666680U);
}

// A reset clears the filters of every band splitter in use.
TEST_F(ChainInBlock, ResetClearsEverySplittersFilters) {
    ASSERT_EQ(orvixChainSetSampleRate(chain, 96000), 0);
    Process(test::Noise(2 * kOrvixBlockFrames, 0.1));
    ASSERT_NE(chain->mr[1]->splitLow.a, OrvixAllPassState{});
    ASSERT_EQ(orvixChainReset(chain), 0);
    for (const OrvixMr* mr : chain->mr) {
        for (const OrvixHalfBand* filter : {&mr->splitLow, &mr->splitHigh, &mr->mergeLow, &mr->mergeHigh}) {
            EXPECT_EQ(filter->a, OrvixAllPassState{});
            EXPECT_EQ(filter->b, OrvixAllPassState{});
        }
    }
}

// The defaults reach all four graphic EQs, off, at unity and flat, and every band splitter: on, in filter mode 1, at
// unity gain.
TEST_F(ChainInBlock, DefaultsResetEveryGraphicEqAndSplitter) {
    for (const OrvixParamId enable : {0x10015040, 0x1001504D, 0x10015060, 0x10015068}) {
        Set(enable, 1);
        Set(enable + 1, 16384);
        Set(enable + 2, 8192);
    }
    const OrvixMrSettings zero{};
    ASSERT_EQ(orvixChainSetParam(chain, 0x10016373, &zero, nullptr), 0);
    ASSERT_EQ(orvixChainDefaults(chain), 0);
    for (const OrvixMr* mr : chain->mr) {
        const OrvixMrSettings expected = {1, 1, 32767};
        OrvixMrSettings read{};
        ASSERT_EQ(orvixMrGetParam(mr, 0x10016373, &read), 0);
        EXPECT_TRUE(read.enable == expected.enable && read.filterMode == expected.filterMode &&
                    read.gain == expected.gain);
    }
    for (const OrvixParamId enable : {0x10015040, 0x1001504D, 0x10015060, 0x10015068}) {
        SCOPED_TRACE(testing::Message() << std::hex << enable);
        uint32_t word = 9;
        ASSERT_EQ(orvixChainGetParam(chain, enable, &word), 0);
        EXPECT_EQ(word, 0U);
        for (const auto& [id, expected] : {std::pair{enable + 1, 32767}, std::pair{enable + 2, 4096}}) {
            int16_t value = 0;
            ASSERT_EQ(orvixChainGetParam(chain, id, &value), 0);
            EXPECT_EQ(value, expected) << std::hex << id;
        }
    }
}

TEST_F(ChainInBlock, RefusesBlocksOfAnotherShape) {
    EXPECT_EQ(orvixChainProcess(chain, nullptr, nullptr, 0, 0, kOrvixBlockFrames, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixChainProcess(chain, nullptr, nullptr, 9, 0x1FF, kOrvixBlockFrames, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixChainProcess(chain, nullptr, nullptr, 2, kOrvixMaskStereo, 1000, nullptr), kOrvixErrRange);
    EXPECT_EQ(orvixChainProcess(chain, nullptr, nullptr, 2, kOrvixMaskStereo, 512, nullptr), kOrvixErrRange);
}

TEST_F(ChainInBlock, AmbiTuningFollowsChannelsModeRoomAndFilterSet) {
    const struct {
        uint32_t channels, stereoMode, room, set, tuning, setAfter;
    } cases[] = {{2, 1, 0, 1, 0, 1}, {2, 2, 0, 1, 1, 1}, {2, 1, 3, 2, 2, 2}, {2, 2, 0, 2, 3, 2}, {2, 0, 2, 1, 4, 2},
                 {6, 1, 1, 1, 5, 2}, {8, 0, 2, 2, 6, 2}, {6, 0, 4, 2, 7, 2}, {6, 0, 3, 1, 4, 2}};
    for (const auto& c : cases) {
        Set(kOrvixParamAmbiStereoMode, c.stereoMode);
        Set(kOrvixParamAmbiRoomIndex, c.room);
        orvixAmbiSetFilterSet(chain->ambi, c.set);
        EXPECT_EQ(orvixAmbiChooseTuning(chain->ambi, c.channels), c.tuning);
        EXPECT_EQ(chain->ambi->filterSetChoice, c.setAfter);
    }
}

}  // namespace
