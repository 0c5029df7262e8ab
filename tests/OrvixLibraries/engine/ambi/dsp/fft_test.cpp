/*
 * Compares the real FFT with a directly summed DFT, transforms back to the input, and repeats both
 * directions with the AVX kernels switched off. Plans live in raw word buffers that MakePlan sizes
 * and initialises.
 */
#include "engine/ambi/dsp/fft.h"

#include <cmath>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/math/cpu_features.h"
#include "engine/ambi/math/vector_math.h"

namespace test {
namespace {

Words MakePlan(int32_t order) {
    uint64_t size = 0;
    EXPECT_EQ(ambiFftGetSize(order, &size), kAmbiOk);
    // For order 6 this is 7 * 64 + 32 = 480 bytes.
    EXPECT_EQ(size, (7U << order) + 32);
    Words plan = Memory(size);
    EXPECT_EQ(ambiFftInit(order, &As<AmbiFftPlan>(plan)), kAmbiOk);
    return plan;
}

TEST(Fft, AgreesWithTheDftAndComesBackAtEveryOrderInBothKernelSets) {
    for (int32_t order = 6; order <= 16; ++order) {
        SCOPED_TRACE(order);
        const size_t n = size_t{1} << order;
        const size_t half = n / 2;
        Words memory = MakePlan(order);
        auto& plan = As<AmbiFftPlan>(memory);
        EXPECT_EQ(plan.useAvx != 0, (ambiCpuFeatures & kAmbiCpuAvx) != 0);
        const Signal noise = Noise(n);
        // Copied because Floats guarantees 32-byte alignment.
        const Floats input(noise.begin(), noise.end());

        Floats spectrum(n);
        Floats back(n);
        ASSERT_EQ(ambiFftForward(&plan, input.data(), spectrum.data()), kAmbiOk);
        const Floats forward = spectrum;
        ASSERT_EQ(ambiFftInverse(&plan, spectrum.data(), back.data()), kAmbiOk);
        EXPECT_EQ(spectrum, forward) << "the inverse wrote into its input";
        EXPECT_LT(MaxDifference(back, input), 1e-6);

        // Bins are about sqrt(n) large; a few units in their last place. Long transforms get a sample of their bins.
        const double tolerance = 6e-7 * std::sqrt(n);
        // Bin k is the response at frequency k for a sample rate of n.
        const auto dft = [&](size_t k) { return Response(input, static_cast<double>(k), static_cast<double>(n)); };
        // The spectrum is packed: the first float of each half holds the real bins 0 and n/2, and
        // bin k has its real part at k and its imaginary part at half + k.
        EXPECT_NEAR(spectrum[0], dft(0).real(), tolerance);
        EXPECT_NEAR(spectrum[half], dft(half).real(), tolerance);
        // From order 11 on the step leaves nine bins, from 1 to half - 7; order 11 steps by 127 up
        // to 1017.
        for (size_t k = 1; k < half; k += order <= 10 ? 1 : half / 8 - 1) {
            ASSERT_LT(std::abs(std::complex<double>(spectrum[k], spectrum[half + k]) - dft(k)), tolerance) << k;
        }

        plan.useAvx = 0;
        Floats narrow(n);
        ambiFftForward(&plan, input.data(), narrow.data());
        // Both kernel sets must agree to the last bit.
        EXPECT_EQ(MaxDifference(narrow, spectrum), 0);
        ambiFftInverse(&plan, spectrum.data(), narrow.data());
        EXPECT_EQ(MaxDifference(narrow, back), 0);
    }
}

TEST(Fft, RefusesOtherOrdersInEveryCall) {
    for (const int32_t order : {-1, 5, 17}) {
        uint64_t size = 1;
        // The plan starts with an accepted order, so the transforms refuse only because the failed
        // init left the bad one in it. They must do so before looking at the null buffers.
        AmbiFftPlan plan{kAmbiFftMinOrder};
        EXPECT_EQ(ambiFftGetSize(order, &size), -10);
        EXPECT_EQ(size, 1U);
        EXPECT_EQ(ambiFftInit(order, &plan), -10);
        EXPECT_EQ(ambiFftForward(&plan, nullptr, nullptr), -10);
        EXPECT_EQ(ambiFftInverse(&plan, nullptr, nullptr), -10);
    }
}

}  // namespace
}  // namespace test
