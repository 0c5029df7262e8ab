/*
 * Compares the real FFT with a direct sum of the transform's definition, checks that the inverse
 * returns the input, and pins object sizes and error codes. Objects live in caller-supplied
 * memory: a size query comes first, then aligning the block, then the init call. The transforms
 * borrow a separate scratch block.
 */
#include "engine/dsp/fft.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "engine/dsp/allocation.h"
#include "engine/dsp/convolver.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

TEST(Fft, MatchesTheDefinitionAndComesBack) {
    for (const uint32_t n : {16, 32, 256}) {
        test::CallerBlock block(orvixFftGetSize(n));
        test::CallerBlock scratch(orvixFftGetScratchSize(n));
        auto* fft = orvixAlignUp<OrvixFft>(block.Get());
        ASSERT_EQ(orvixFftInit(fft, n), kOrvixOk);

        // Half a transform of samples goes in and the other half counts as zeros, which is why the
        // sum below stops at n / 2. A real input needs just n / 2 + 1 bins.
        const Signal input = test::Noise(n / 2);
        std::vector<OrvixComplex> bins(n / 2 + 1);
        ASSERT_EQ(orvixFftForward(fft, input.data(), bins.data(), scratch.Get()), kOrvixOk);
        for (size_t k = 0; k < bins.size(); ++k) {
            std::complex<double> exact;
            for (size_t j = 0; j < input.size(); ++j) {
                exact += double{input[j]} * std::polar(1.0, -2.0 * std::numbers::pi * double(j * k) / n);
            }
            ASSERT_LT(std::abs(exact - std::complex<double>(bins[k].re, bins[k].im)), 1e-5) << n << ", bin " << k;
        }

        Signal output(n / 2);
        Signal overlap(n / 2);
        // The overlap starts at zero, so nothing from an earlier block is added and the output is
        // the input itself.
        ASSERT_EQ(orvixFftInverseOverlapAdd(fft, bins.data(), output.data(), overlap.data(), scratch.Get()), kOrvixOk);
        EXPECT_LT(test::MaxDifference(output, input), 1e-6);
    }
}

TEST(Fft, SizesAndRefusals) {
    EXPECT_EQ(orvixFftGetSize(256), 2024U);
    EXPECT_EQ(orvixFftGetSize(24), 224U);
    EXPECT_EQ(orvixConvFilterGetSize(1024, 128), 8360U);
    EXPECT_EQ(orvixConvAccumGetSize(1024, 128), 8352U);
    EXPECT_EQ(orvixFftGetScratchSize(256), 2056U);
    EXPECT_EQ(orvixFftGetScratchSize(24), 392U);
    for (const uint32_t n : {8, 24}) {
        test::CallerBlock block(orvixFftGetSize(n));
        auto* fft = orvixAlignUp<OrvixFft>(block.Get());
        EXPECT_EQ(orvixFftInit(static_cast<OrvixFft*>(block.Get()), n), kOrvixErrAlignment);
        EXPECT_EQ(orvixFftInit(fft, 7), kOrvixErrRange);
        ASSERT_EQ(orvixFftInit(fft, n), kOrvixOk);
        // With null buffers, the range error has to come before any sample is read.
        EXPECT_EQ(orvixFftForward(fft, nullptr, nullptr, nullptr), kOrvixErrRange);
        EXPECT_EQ(orvixFftInverseOverlapAdd(fft, nullptr, nullptr, nullptr, nullptr), kOrvixErrRange);
    }
}

TEST(Convolver, RefusesAFilterWhosePartitionsAreNotAllTransformed) {
    test::CallerBlock filterBlock(orvixConvFilterGetSize(256, 128));
    test::CallerBlock accumulatorBlock(orvixConvAccumGetSize(256, 128));
    auto* filter = orvixAlignUp<OrvixConvFilter>(filterBlock.Get());
    auto* accumulator = orvixAlignUp<OrvixConvAccumulator>(accumulatorBlock.Get());
    *filter = {};
    ASSERT_EQ(orvixConvFilterInit(filter, 256, 128), kOrvixOk);
    ASSERT_EQ(orvixConvAccumInit(accumulator, 256, 128), kOrvixOk);
    // 129 bins belong to a transform of 256, twice the block of 128. The filter was initialised
    // but had no partition transformed, and that is what gets refused.
    const std::vector<OrvixComplex> spectrum(129, OrvixComplex{1, 0});
    EXPECT_EQ(orvixConvAccumulate(accumulator, spectrum.data(), filter), kOrvixErrRange);
}

}  // namespace
