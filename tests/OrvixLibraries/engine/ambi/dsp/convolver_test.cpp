/*
 * Runs the block convolver inside a complete overlap-add loop and compares the result with direct
 * convolution, then checks its sizes and error codes. The fixture owns one FFT plan, which each
 * configuration points to, and Init gives the convolver fresh memory every time. Filter transforms
 * a block, hands the spectrum to the convolver and adds the inverse transform to the output.
 */
#include "engine/ambi/dsp/convolver.h"

#include <algorithm>

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

constexpr int32_t kOrder = 7;
constexpr uint32_t kLength = 1 << kOrder;
constexpr uint32_t kBlock = kLength / 2;

struct Convolver : testing::Test {
    Convolver() { ambiFftInit(kOrder, plan); }

    AmbiConvolverConfig ConfigFor(const Signal& taps) const {
        return {kBlock, 48000, static_cast<uint32_t>(taps.size()), 48000, taps.data(), plan};
    }

    QorAmbiResult Init(const AmbiConvolverConfig& config) {
        // Starting at 32 bytes keeps both buffers non-empty when the size query refuses, so the
        // error comes from ambiConvolverInit itself.
        uint64_t memoryBytes = 32;
        uint64_t scratchBytes = 32;
        ambiConvolverGetSizes(&config, kLength, &memoryBytes, &scratchBytes);
        memory = Memory(memoryBytes);
        Words scratch = Memory(scratchBytes);
        return ambiConvolverInit(&convolver, &config, memory.data(), &As<float>(scratch));
    }

    /// Overlap-add; a silent block goes in as null.
    Signal Filter(const Signal& input) {
        // Each 64-sample block yields 128 samples, so the last one needs a spare block that is cut
        // off at the end.
        Signal output(input.size() + kBlock);
        for (size_t start = 0; start < input.size(); start += kBlock) {
            Floats frame(kLength);
            Floats spectrum(kLength);
            std::copy_n(&input[start], kBlock, frame.begin());
            ambiFftForward(plan, frame.data(), spectrum.data());
            ambiFftInverse(plan, ambiConvolverProcess(&convolver, Peak(frame) > 0 ? spectrum.data() : nullptr),
                           frame.data());
            std::transform(frame.begin(), frame.end(), &output[start], &output[start], std::plus<>());
        }
        output.resize(input.size());
        return output;
    }

    // Has to be declared before plan, which points into it; the constructor body then initialises
    // the plan.
    Words planMemory = Memory(ambiFftPlanBytes(kOrder));
    AmbiFftPlan* plan = &As<AmbiFftPlan>(planMemory);
    Words memory;
    AmbiConvolver convolver{};
};

TEST_F(Convolver, AgreesWithDirectConvolutionThroughSilenceAndAfterAClear) {
    Signal input = Noise(10 * kBlock);
    // Five silent blocks are 320 samples, longer than the longest filter of 209 taps, so the tail
    // dies out before the input returns.
    std::fill_n(&input[2 * kBlock], 5 * kBlock, 0.0F);
    for (const uint8_t useAvx : {plan->useAvx, uint8_t{0}}) {
        plan->useAvx = useAvx;
        for (const size_t tapCount : {1U, kBlock, kBlock + 1, 3 * kBlock + 17}) {
            const Signal taps = Noise(tapCount, 0.2, 2);
            ASSERT_EQ(Init(ConfigFor(taps)), kAmbiOk);
            EXPECT_LT(MaxDifference(Filter(input), Convolve(input, taps)), 2e-6) << tapCount;
            // Without the clear, the tail of the first run would leak into the second.
            ambiConvolverClear(&convolver);
            EXPECT_LT(MaxDifference(Filter(input), Convolve(input, taps)), 2e-6) << tapCount;
        }
    }
}

TEST_F(Convolver, SizesAndRefusals) {
    const Signal taps(1500);
    AmbiConvolverConfig large = ConfigFor(taps);
    large.blockSize = 1024;
    uint64_t memoryBytes = 0;
    uint64_t scratchBytes = 0;
    // 1500 taps need two blocks of 1024. The memory equals four spectra of 2048 floats, 8192 bytes
    // each, and the scratch one.
    ASSERT_EQ(ambiConvolverGetSizes(&large, 2048, &memoryBytes, &scratchBytes), kAmbiOk);
    EXPECT_EQ(memoryBytes, 32768U);
    EXPECT_EQ(scratchBytes, 8192U);

    // Rows with several faults fix the order of the checks: a zero rate is reported before a null
    // pointer, and a null pointer before unequal rates.
    const std::pair<AmbiConvolverConfig, QorAmbiResult> cases[] = {
        {{kBlock, 0, 8, 0, taps.data(), plan}, -9},
        {{48, 0, 0, 48000, nullptr, plan}, -9},
        {{48, 48000, 8, 48000, taps.data(), plan}, -10},
        {{kBlock, 48000, 0, 48000, taps.data(), plan}, -26},
        {{kBlock, 48000, 8, 44100, nullptr, plan}, -8},
        {{kBlock, 48000, 8, 44100, taps.data(), plan}, -9},
        {{kBlock, 48000, 8, 48000, taps.data(), nullptr}, -8},
        {{kLength, 48000, 8, 48000, taps.data(), plan}, -10},
    };
    for (const auto& [config, expected] : cases) {
        EXPECT_EQ(Init(config), expected);
    }
}

}  // namespace
}  // namespace test
