/*
 * Checks the vector math kernels and the logic that picks them. The portable set is compared with
 * values worked out by hand and then serves as the reference for each SIMD set the processor can
 * run. Calls go through function pointers shared by the whole process, which
 * ambiMathSelectImplementations redirects, so a test selects a set before it measures one. The
 * last two tests cover the choice itself, from feature bits to kernels and from processor identity
 * to feature bits.
 */
#include "engine/ambi/math/vector_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/ambi/math/cpu_features.h"
#include "engine/ambi/math/kernel_sets.h"
#include "support/signals.h"

namespace test {
namespace {

// AVX is paired with SSE2 because some kernels, such as the conversions, stay with SSE2 when AVX
// is selected.
constexpr uint32_t kAvx = kAmbiCpuSse2 | kAmbiCpuAvx;

struct Variant {
    const char* name;
    uint32_t features;
    uint32_t fma;
};
// The portable set has to stay first, as the comparisons use entry 0 for reference.
constexpr Variant kVariants[] = {
    {"portable", 0, 0},        {"SSE2", kAmbiCpuSse2, 0}, {"AVX", kAvx, 0}, {"AVX2", kAvx | kAmbiCpuAvx2, 0},
    {"FMA3", kAvx, kAmbiFma3}, {"FMA4", kAvx, kAmbiFma4},
};

bool RunsHere(const Variant& variant) {
    // True when no requested bit is absent from the processor's own. Running a kernel without this
    // check could stop the test on an illegal instruction.
    return (variant.features & ~ambiCpuFeatures) == 0 && (variant.fma & ~ambiFmaFeatures) == 0;
}

class VectorMath : public testing::Test {
    // The tests redirect pointers that the whole process uses, so the library's own set-up is
    // asked for again after each one.
    void TearDown() override { ambiMathEnsureInitialised(); }
};

using In = const float*;
const QorAmbiComplex* Pairs(In floats) {
    // Views 2n floats as n complex pairs in place, without copying.
    return reinterpret_cast<const QorAmbiComplex*>(floats);
}
QorAmbiComplex* Pairs(float* floats) {
    return reinterpret_cast<QorAmbiComplex*>(floats);
}

/// Pair 0 in its place and the others rotated by one.
std::vector<unsigned short> Order(size_t pairs) {
    std::vector<unsigned short> order(pairs);
    std::iota(order.begin(), order.end(), 0);
    // Five pairs give 0, 2, 3, 4, 1. With two or fewer there is nothing to rotate, and the
    // iterators would leave the range for fewer than two.
    if (pairs > 2) {
        std::rotate(order.begin() + 1, order.begin() + 2, order.end());
    }
    return order;
}

/// `a` and `d` hold 2n floats, `b` 4n. `expected` is what becomes of d for n = 2 and the values of the test below.
struct Operation {
    const char* name;
    // One signature for all kernels, so that a table can drive them; the lambdas ignore the
    // operands they don't need.
    QorAmbiResult (*run)(In a, In b, float* d, size_t n);
    Signal expected;
};

// clang-format off
const Operation kOperations[] = {
    {"Add", [](In a, In b, float* d, size_t n) { return QorAmbiMathAdd32f(a, b, d, n); }, {6, 8, 30, 40}},
    {"Sub", [](In a, In b, float* d, size_t n) { return QorAmbiMathSub32f(a, b, d, n); }, {-4, -4, 30, 40}},
    {"AddInPlace", [](In a, In, float* d, size_t n) { return QorAmbiMathAddInPlace32f(a, d, n); }, {11, 22, 30, 40}},
    {"SubInPlace", [](In a, In, float* d, size_t n) { return QorAmbiMathSubInPlace32f(a, d, n); }, {9, 18, 30, 40}},
    {"MulScalar", [](In a, In, float* d, size_t n) { return QorAmbiMathMulScalar32f(a, 3, d, n); }, {3, 6, 30, 40}},
    {"MulScalarInPlace", [](In, In, float* d, size_t n) { return QorAmbiMathMulScalarInPlace32f(3, d, n); },
     {30, 60, 30, 40}},
    {"MulAdd", [](In a, In b, float* d, size_t n) { return QorAmbiMathMulAddInPlace32f(a, b, d, n); },
     {15, 32, 30, 40}},
    {"MulAddScalar", [](In a, In, float* d, size_t n) { return QorAmbiMathMulAddScalarInPlace32f(a, 3, d, n); },
     {13, 26, 30, 40}},
    {"Copy", [](In a, In, float* d, size_t n) { return QorAmbiMathCopy32f(a, d, n); }, {1, 2, 30, 40}},
    {"CopyComplex", [](In a, In, float* d, size_t n) { return QorAmbiMathCopy32fc(Pairs(a), Pairs(d), n); },
     {1, 2, 3, 4}},
    {"Zero", [](In, In, float* d, size_t n) { return QorAmbiMathZero32f(d, n); }, {0, 0, 30, 40}},
    {"DeInterleave", [](In a, In, float* d, size_t n) { return QorAmbiMathDeInterleave32f(Pairs(a), d, d + n, n); },
     {1, 3, 2, 4}},
    {"Interleave", [](In a, In b, float* d, size_t n) { return QorAmbiMathInterleave32f(a, b, Pairs(d), n); },
     {1, 5, 2, 6}},
    {"MulComplex", [](In a, In b, float* d, size_t n) { return QorAmbiMathMul32fc(Pairs(a), Pairs(b), Pairs(d), n); },
     {-7, 16, -11, 52}},
    {"MulAccum", [](In a, In b, float* d, size_t n) { return QorAmbiMathMulAccumFdCoeffs(a, b, d, 2 * n); },
     {15, 0, 51, 80}},
    {"Modified", [](In a, In b, float* d, size_t n) { return QorAmbiMathMulAccumFdCoeffsModified(a, b, d, 2 * n); },
     {-6, 0, 94, 148}},
    {"BitReverse", [](In a, In b, float* d, size_t n) {
         // Two pairs leave the order unrotated, so the expected values equal those of the entry
         // above. The temporary vector lives until the call has returned.
         return QorAmbiMathMulAccumFdCoeffsModified_BitReverse(a, b, d, Order(n).data(), 2 * n);
     }, {-6, 0, 94, 148}},
};
// clang-format on

TEST_F(VectorMath, PortableSetGivesHandWorkedValues) {
    // Has to be read before this test selects anything itself.
    EXPECT_EQ(ambiMathReady, 1) << "filled at load";
    ambiMathSelectImplementations(0, 0);
    // MulAccum, for example, treats the first bin as two separate real products, 10 + 1 * 5 = 15
    // and 30 + 3 * 7 = 51. The second bin is a complex product: 20 + 2 * 6 - 4 * 8 = 0 and 40 + 2
    // * 8 + 4 * 6 = 80.
    for (const Operation& operation : kOperations) {
        const Signal a{1, 2, 3, 4};
        const Signal b{5, 6, 7, 8, 9, 10, 11, 12};
        Signal d{10, 20, 30, 40};
        EXPECT_EQ(operation.run(a.data(), b.data(), d.data(), 2), kAmbiOk);
        EXPECT_EQ(d, operation.expected) << operation.name;
    }
}

TEST_F(VectorMath, EveryVariantAgreesWithThePortableSetAtOddLengthsAndOffsets) {
    // Returns the whole destination, including the floats before the offset and at least eight
    // after the data, so a stray write shows up as a difference. The fixed seeds give both sides
    // of a comparison the same input.
    const auto run = [](const Variant& variant, const Operation& operation, size_t n, size_t offset) {
        const Signal a = Noise(offset + 2 * n, 1, 1);
        const Signal b = Noise(offset + 4 * n, 1, 2);
        Signal d = Noise(offset + 2 * n + 8, 1, 3);
        // Selected inside the lambda because the compiler may evaluate the two runs of a
        // comparison in either order.
        ambiMathSelectImplementations(variant.features, variant.fma);
        EXPECT_EQ(operation.run(a.data() + offset, b.data() + offset, d.data() + offset, n), kAmbiOk);
        return d;
    };
    for (const Variant& variant : kVariants) {
        if (!RunsHere(variant)) {
            continue;
        }
        const double tolerance = variant.fma != 0 ? 5e-7 : 0;  // Only fusing may change a bit.
        for (const Operation& operation : kOperations) {
            for (const size_t n : {0, 1, 3, 4, 7, 8, 9, 31, 33, 64, 101}) {
                // Offsets run from 1 to 3 floats, never a multiple of four, which takes the data
                // off vector alignment.
                const size_t offset = 1 + n % 3;
                EXPECT_LE(MaxDifference(run(variant, operation, n, offset), run(kVariants[0], operation, n, offset)),
                          tolerance)
                    << variant.name << ' ' << operation.name << " n=" << n;
            }
        }
    }
}

TEST_F(VectorMath, MirroredProductPairsEachBinWithItsMirrorInAnyOrder) {
    // An odd count leaves bin 0 as the only one that is its own mirror.
    constexpr size_t kHalf = 21;
    const Signal a = Noise(2 * kHalf);
    Signal b(4 * kHalf);
    std::fill_n(&b[2 * kHalf], kHalf, 1.0F);  // B1 = 0 and B2 = 1 leave the mirror image of A.
    const auto order = Order(kHalf);
    Signal plain(2 * kHalf);
    Signal ordered(2 * kHalf);
    QorAmbiMathMulAccumFdCoeffsModified(a.data(), b.data(), plain.data(), 2 * kHalf);
    QorAmbiMathMulAccumFdCoeffsModified_BitReverse(a.data(), b.data(), ordered.data(), order.data(), 2 * kHalf);
    for (size_t k = 0; k < kHalf; ++k) {
        // Bin 0 maps to itself and bin 1 to bin 20. In the reordered layout these two are stored
        // at order[1] = 2 and order[20] = 1, so ordered[2] must equal a[1].
        const size_t mirror = (kHalf - k) % kHalf;
        // This line looks at the imaginary half and the next one at the real half.
        EXPECT_EQ(plain[kHalf + k], a[kHalf + mirror]);
        EXPECT_EQ(ordered[order[k]], a[order[mirror]]);
    }
}

TEST_F(VectorMath, ConversionsRoundAndSaturateAndBytesAreClearedExactly) {
    constexpr float kStep = 1.0F / 16384;
    for (const Variant& variant : kVariants) {
        if (!RunsHere(variant)) {
            continue;
        }
        SCOPED_TRACE(variant.name);
        ambiMathSelectImplementations(variant.features, variant.fma);
        // The portable code rounds a half away from zero, while the vector instructions round it
        // to the even neighbour, here 0.
        const short tie = variant.features == 0 ? 1 : 0;
        const std::vector<std::pair<float, short>> cases = {
            {2, 32767},          {-2, -32768}, {1e12F, 32767},      {-1e12F, -32768},      {NAN, -32768},
            {INFINITY, 32767},   {1, 16384},   {0.5F * kStep, tie}, {-0.5F * kStep, -tie}, {1.6F * kStep, 2},
            {-1.4F * kStep, -1},
        };
        Signal floats;
        std::vector<short> expected;
        // The 55 values make six groups of eight and a tail of seven, and each case lands in
        // several different lanes.
        for (size_t i = 0; i < 5 * cases.size(); ++i) {  // Through several lanes, and the tail.
            floats.push_back(cases[i % cases.size()].first);
            expected.push_back(cases[i % cases.size()].second);
        }
        std::vector<short> shorts(floats.size());
        // With q = 2 there are 14 fraction bits, so 1.0 becomes 16384 and 2.0 just misses the
        // range and saturates at 32767.
        QorAmbiMathConvert32fTo16sq(floats.data(), shorts.data(), floats.size(), 2);
        EXPECT_EQ(shorts, expected);

        // Only q modulo 32 counts, so 47 acts as 15 and turns 16384 into 0.5.
        for (const int q : {15 + 32, 20}) {
            QorAmbiMathConvert16sqTo32f(expected.data(), floats.data(), floats.size(), q);
            for (size_t i = 0; i < floats.size(); ++i) {
                // Scaling by a power of two is exact here, so no tolerance is needed.
                EXPECT_EQ(std::ldexp(floats[i], q % 32), expected[i]) << q;
            }
        }

        for (const int count : {0, 5, 71}) {
            // Starting at byte 1 leaves a guard byte on either side of the cleared range; both
            // must still be 1, hence the sum of 2.
            std::vector<unsigned char> bytes(80, 1);
            QorAmbiMathZero8u(&bytes[1], count);
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), count);
            EXPECT_EQ(bytes[0] + bytes[count + 1], 2);
        }
    }
}

TEST_F(VectorMath, SelectionPrefersFma3AndUsesExtensionsOnlyWithAvx) {
    struct Case {
        uint32_t features, fma;
        const AmbiMultiplyAddKernels& multiplyAdd;
        const AmbiConversionKernels& conversions;
    };
    // FMA bits have no effect without AVX, and FMA3 wins when both kinds are present. AVX alone
    // keeps the SSE2 conversions; only AVX2 brings its own.
    const Case cases[] = {
        {0, kAmbiFma3, kAmbiPortableKernels.multiplyAdd, kAmbiPortableConversions},
        {kAmbiCpuSse2, kAmbiFma3 | kAmbiFma4, kAmbiSse2Kernels.multiplyAdd, kAmbiSse2Conversions},
        {kAvx, 0, kAmbiAvxKernels.multiplyAdd, kAmbiSse2Conversions},
        {kAvx, kAmbiFma4, kAmbiFma4Kernels, kAmbiSse2Conversions},
        {kAvx | kAmbiCpuAvx2, kAmbiFma3 | kAmbiFma4, kAmbiFma3Kernels, kAmbiAvx2Conversions},
    };
    for (const Case& c : cases) {
        // Only pointers are compared and no kernel is called, so each row works on any processor.
        ambiMathSelectImplementations(c.features, c.fma);
        EXPECT_EQ(QorAmbiMathMulAccumFdCoeffs, c.multiplyAdd.mulAccumFdCoeffs) << c.features << ' ' << c.fma;
        EXPECT_EQ(QorAmbiMathConvert32fTo16sq, c.conversions.toShort) << c.features << ' ' << c.fma;
    }
}

TEST_F(VectorMath, AvxNeedsTheOperatingSystemAndIsWithheldFromOneFamily) {
    // The family is the sum of bits 8 to 11 and bits 20 to 27: 15 + 6 = 21 and 15 + 8 = 23.
    constexpr uint32_t kFamily21 = 0x00600F00, kFamily23 = 0x00800F00;
    constexpr uint32_t kFamily5Plus16 = 0x01000500;  ///< The sum counts, wherever its parts lie.
    constexpr uint32_t kSse2 = 1U << 26, kAvxAndSave = 3U << 27, kAvxAlone = 1U << 28, kSaveAlone = 1U << 27;
    constexpr uint32_t kAvx2 = 1U << 5;
    // The last number holds the register states that the operating system saves. AVX needs both
    // the SSE bit (2) and the AVX bit (4), so 3 and 5 fall back to SSE2. Family 21 loses AVX under
    // the first two vendor strings but keeps it under the third.
    const std::pair<AmbiCpuIdentity, uint32_t> cases[] = {
        {{"AuthenticAMD", kFamily23, kAvxAndSave, kSse2, kAvx2, 7}, 7},
        {{"AuthenticAMD", kFamily21, kAvxAndSave, kSse2, kAvx2, 7}, 1},
        {{"AuthenticAMD", kFamily5Plus16, kAvxAndSave, kSse2, kAvx2, 7}, 1},
        {{"AMDisbetter!", kFamily21, kAvxAndSave, kSse2, kAvx2, 7}, 1},
        {{"GenuineIntel", 0x600, kSaveAlone, kSse2, kAvx2, 7}, 1},
        {{"GenuineIntel", kFamily21, kAvxAndSave, kSse2, 0, 7}, 3},
        {{"GenuineIntel", 0x600, kAvxAlone, kSse2, kAvx2, 7}, 1},
        {{"GenuineIntel", 0x600, kAvxAndSave, kSse2, kAvx2, 3}, 1},
        {{"GenuineIntel", 0x600, kAvxAndSave, kSse2, kAvx2, 5}, 1},
        {{"GenuineIntel", 0x600, 0, 0, 0, 0}, 0},
    };
    for (const auto& [cpu, features] : cases) {
        EXPECT_EQ(ambiMathFeaturesOf(cpu), features) << cpu.vendor << ' ' << cpu.leaf1Eax;
    }
    EXPECT_EQ((ambiCpuFeatures & kAmbiCpuSse2) != 0, __builtin_cpu_supports("sse2") != 0);
    // Where the library withholds AVX the compiler's check may still report these extensions, so
    // they are compared only when AVX is in use.
    if ((ambiCpuFeatures & kAmbiCpuAvx) != 0) {
        EXPECT_EQ((ambiCpuFeatures & kAmbiCpuAvx2) != 0, __builtin_cpu_supports("avx2") != 0);
        EXPECT_EQ((ambiFmaFeatures & kAmbiFma3) != 0, __builtin_cpu_supports("fma") != 0);
    }
}

}  // namespace
}  // namespace test
