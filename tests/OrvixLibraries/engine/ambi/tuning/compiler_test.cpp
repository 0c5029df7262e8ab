/*
 * Checks what the tuning compiler makes of raw chunks: their sizes, filters and delays at the
 * target rate, and the codes for input it refuses. A chunk compiled at its own rate must come out
 * as a copy with new tags, while at another rate the filters are compared by their response at a
 * fixed frequency in Hz, since the coefficients themselves change. The interpolation kernel is
 * measured separately, by compiling a single impulse. Expected sizes are computed from the
 * rounding rules, so a change in tap padding shows up here first.
 */
#include "engine/ambi/tuning/compiler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

TEST(Compiler, SpatialSizesAndContents) {
    struct Case {
        size_t tuning;
        uint32_t rate, size, usedTaps, tapCount;
    };
    // Taps scale with the rate, round up, then pad to a multiple of 16. For 44100 Hz, 1024 *
    // 0.91875 = 940.8 becomes 941 and then 944. With ten channels the chunk is 24 + 4 * (24 + 20 *
    // 944 + 40) = 75800 bytes.
    for (const Case& c : {Case{4, 48000, 82200, 1024, 1024}, Case{4, 44100, 75800, 941, 944},
                          Case{2, 44100, 22824, 941, 944}, Case{4, 32000, 55320, 683, 688}}) {
        SCOPED_TRACE(c.size);
        Words spac = CopyOfChunk(ambiBuiltinTunings()[c.tuning]);
        Words chan;
        ASSERT_EQ(CompileSpatial(spac.data(), c.rate, chan), kAmbiOk);
        ASSERT_EQ(ambiTuningValidateChannels(chan.data(), false), kAmbiOk);
        EXPECT_EQ(chan[0], c.size);
        EXPECT_EQ(chan.size() * 4, c.size);
        EXPECT_EQ(As<AmbiChannelChunk>(chan).sampleRate, c.rate);

        const AmbiFilterSetBlock& raw = FilterSetOf(spac, 1);
        const AmbiFilterSetBlock& block = *ambiFindFilterSet(As<AmbiChannelChunk>(chan), 1);
        ASSERT_EQ(block.tapCount, c.tapCount);
        EXPECT_EQ(block.blockBytes, c.size - 24);
        // Four gains per channel, two sends and two fold-downs, lie in one run and do not depend
        // on the rate.
        EXPECT_TRUE(std::equal(ambiSendGains(raw), ambiSendGains(raw) + 4 * raw.channelCount, ambiSendGains(block)));
        for (size_t filter = 0; filter < 2 * raw.channelCount; ++filter) {
            const Samples taps = EarFilter(block, filter / 2, filter % 2);
            EXPECT_EQ(Peak(taps.subspan(c.usedTaps)), 0);
            // Resampling keeps the height of the taps and not their sum. With fewer taps per
            // second the response shrinks in proportion, to 0.91875 of the raw one at 44100 Hz.
            const auto expected = Response(EarFilter(raw, filter / 2, filter % 2), 2500, 48000) * (c.rate / 48000.0);
            EXPECT_LT(std::abs(Response(taps, 2500, c.rate) - expected), 0.01) << filter;
        }
    }
}

/// I0 by its power series, summed until the terms no longer count.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; term > 1e-18 * sum; ++k) {
        // Each term is the previous one times (x / 2k) squared. For x = 5 the series starts 1 +
        // 6.25 + 9.77. For x = 0 the first new term is 0 and the loop ends with 1.
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// Doubling the rate puts every other output tap half-way between two input taps, where the interpolation kernel is
// sin(pi x) / (pi x) under a Kaiser window of beta 5 that spans ten zero crossings on each side.
TEST(Compiler, InterpolatesWithAKaiserWindowOfBetaFive) {
    constexpr uint32_t kTaps = 64, kImpulseAt = 32;
    Words spac = MakeSpac(1, 1, {{.tapCount = kTaps}});
    float* taps = ambiEarFilter(FilterSetOf(spac, 0), 0);
    std::fill_n(taps, kTaps, 0.0F);
    // A lone impulse makes the output a picture of the kernel. In the middle of 64 taps, its reach
    // of ten on each side is not cut off by the ends.
    taps[kImpulseAt] = 1;
    Words chan;
    ASSERT_EQ(CompileSpatial(spac.data(), 96000, chan), kAmbiOk);
    const Samples moved = EarFilter(*ambiFindFilterSet(As<AmbiChannelChunk>(chan), 0), 0, 0);
    ASSERT_EQ(moved.size(), 2 * kTaps);

    constexpr double kBeta = 5.0;
    for (size_t j = 0; j < moved.size(); ++j) {
        const double x = kImpulseAt - j / 2.0;  // In input taps.
        double expected = 0;
        // The centre, j = 64, is set by hand because the formula would divide 0 by 0. Halves are
        // exact in a double, so the comparison is reliable. Beyond ten taps the root would turn
        // negative, and the kernel is zero there.
        if (x == 0) {
            expected = 1;
        } else if (std::abs(x) <= 10) {
            const double window = BesselI0(kBeta * std::sqrt(1 - (x / 10) * (x / 10))) / BesselI0(kBeta);
            expected = std::sin(std::numbers::pi * x) / (std::numbers::pi * x) * window;
        }
        // The library's I0 is a polynomial fit, within 5e-7 of the series relative to I0; the taps are floats.
        EXPECT_NEAR(moved[j], expected, 1e-6) << j;
    }
}

TEST(Compiler, SpatialInfoSummarisesTheRawChunk) {
    // Mask 6 has the bit of set 1 and the bit 4, which names no known set. The summary must report
    // only the known one, 2.
    const Words spac = MakeSpac(4, 6, {{}, {}});
    AmbiSpatialInfo info{};
    ASSERT_EQ(ambiTuningGetSpatialInfo(spac.data(), &info), kAmbiOk);
    EXPECT_EQ(info.sampleRate, 48000U);
    EXPECT_EQ(info.channelCount, 4U);
    EXPECT_EQ(info.filterSetMask, 2U);
    // The codes are not copied: the pointer leads into the raw chunk, which must outlive the
    // summary.
    EXPECT_EQ(info.speakerCodes, &spac[spac.size() - 4]);
    EXPECT_EQ(info.totalSize, spac[0]);
}

TEST(Compiler, DeviceTuningIsCopiedAtItsOwnRate) {
    Words expected = DefaultRdev();
    expected[1] = ambiTag("DEVP");
    expected[5] = ambiTag("CTC2");
    expected[6] = 7;
    Words devp;
    ASSERT_EQ(CompileDevice(&ambiDefaultDeviceTuning, 48000, devp), kAmbiOk);
    EXPECT_EQ(devp, expected);

    // Spare bytes in the canceller are dropped, from its size word too.
    Words padded = DefaultRctc();
    padded.push_back(0);
    padded[0] += 4;
    Words rdev = MakeRdev({padded});
    // The comparison covers the whole chunk, so word 3 has to match the default tuning as well.
    rdev[3] = expected[3];
    ASSERT_EQ(CompileDevice(rdev.data(), 48000, devp), kAmbiOk);
    EXPECT_EQ(devp, expected);
}

TEST(Compiler, DeviceTuningMovesToAnotherRate) {
    // Counts whose nearest and next higher sample at 44100 Hz differ: 13 becomes 11.94, 7 becomes 6.43.
    constexpr size_t kRgpq = 4, kRctc = kRgpq + 10 + 18 + 10;
    Words rdev = FullRdev();
    rdev[kRgpq + 6] = 13;  // Right delay.
    rdev[kRctc + 5] = 7;   // Cancel delay.
    Words devp;
    ASSERT_EQ(CompileDevice(rdev.data(), 44100, devp), kAmbiOk);
    AmbiDeviceContents moved;
    ASSERT_EQ(ambiDeviceFindContents(devp.data(), false, &moved), kAmbiOk);
    ASSERT_EQ(ambiTuningValidateGpeq(moved.eq), kAmbiOk);
    ASSERT_EQ(ambiTuningValidateCtc2(moved.ctc), kAmbiOk);
    // In bytes: 16 of header; an equaliser of 40, three sections of 24 and two FIRs of 16 taps;
    // and a canceller of 228. The five taps shrink to 4.59, round up to 5 and are padded to 16.
    EXPECT_EQ(devp[0], 16 + (40 + 3 * 24 + 8 * 16) + 228U);

    // The canceller's delays go to the nearest sample, every other count up.
    using Counts = std::vector<uint32_t>;
    EXPECT_EQ((Counts{moved.eq->latency, moved.eq->delayLeft, moved.eq->delayRight, moved.eq->firTapCount}),
              (Counts{92, 28, 12, 16}));
    // The cancel delay shows the rounding: 6.43 goes to 6, where rounding up would give 7.
    EXPECT_EQ((Counts{moved.ctc->crossDelay, moved.ctc->cancelDelay, moved.ctc->latency}), (Counts{18, 6, 19}));
    EXPECT_LT(
        std::abs(Response(*ambiGpeqSection(moved.eq, 1, 1), 1000, 44100) - Response(kResonantSection, 1000, 48000)),
        1e-3);
    const Words rctc = DefaultRctc();
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_LT(std::abs(Response(*ambiCtcSection(moved.ctc, i), 700, 44100) -
                           Response(*ambiCtcSection(rctc.data(), i), 700, 48000)),
                  2e-3)
            << i;
    }
}

TEST(Compiler, Refusals) {
    Words compiled;
    const Words poleAtNyquist = MakeRdev({MakeRgpq({.sections = {{{{1, 0, 0, 1, 1, 0}}, {}}}})});
    // At its own rate the section is only copied, so the pole at z = -1 does no harm. Moving it to
    // another rate is what fails.
    EXPECT_EQ(CompileDevice(poleAtNyquist.data(), 48000, compiled), kAmbiOk);
    EXPECT_EQ(CompileDevice(poleAtNyquist.data(), 44100, compiled), -13);

    Words noRate = CopyOfChunk(&ambiDefaultDeviceTuning);
    As<AmbiDefaultDeviceTuning>(noRate).canceller.sampleRate = 0;
    EXPECT_EQ(CompileDevice(noRate.data(), 44100, compiled), -9);

    AmbiDefaultDeviceTuning longDelay = ambiDefaultDeviceTuning;
    // Doubling the rate doubles the delay to 0x100000002, which no longer fits a 32-bit count.
    longDelay.canceller.crossDelay = 0x80000001;
    EXPECT_EQ(CompileDevice(&longDelay, 96000, compiled), -10);

    const Words spac = MakeSpac(1, 1, {{}});
    // The lowest and highest rates themselves are accepted; one step outside either is refused.
    for (const uint32_t rate : {999, 1000, 1000000, 1000001}) {
        EXPECT_EQ(CompileSpatial(spac.data(), rate, compiled), rate == 999 || rate == 1000001 ? -9 : kAmbiOk);
    }
    EXPECT_EQ(CompileSpatial(reinterpret_cast<const char*>(spac.data()) + 2, 48000, compiled), -16);

    Words compiler = Memory(kAmbiTuningCompilerBytes);
    const AmbiTuningCompilerConfig config{48000};
    // This address is 16 bytes past one that is accepted below, so the compiler's memory needs a
    // coarser alignment than 16. The output chunk is held to the same rule.
    EXPECT_EQ(ambiTuningCompilerInit(&compiler[4], &config), -16);
    ASSERT_EQ(ambiTuningCompilerInit(compiler.data(), &config), kAmbiOk);
    Words out = Memory(1024);
    EXPECT_EQ(ambiTuningCompileSpatial(compiler.data(), spac.data(), &out[4]), -16);
    EXPECT_EQ(ambiTuningCompileDevice(compiler.data(), spac.data(), out.data()), -37);
    // The null result pointer is what gets reported, not the zero rate in the tuning.
    EXPECT_EQ(ambiTuningGetDeviceSize(compiler.data(), noRate.data(), nullptr), -8);

    // At one tap a second, the compiled FIRs would pass the 4 GB that a size word can count.
    Words slow = MakeRgpq({.firs = {Signal(12000), Signal(12000)}});
    As<AmbiEqChunk>(slow).sampleRate = 1;
    // Each FIR grows to 12000 * 48000 = 576 million taps. Two of them at 4 bytes a tap need 4.6
    // GB, while one alone would still fit.
    EXPECT_EQ(ambiTuningCompileDevice(compiler.data(), MakeRdev({slow}).data(), out.data()), -25);
    // None of the refused calls may have written to the output.
    EXPECT_EQ(out, Memory(1024));
}

}  // namespace
}  // namespace test
