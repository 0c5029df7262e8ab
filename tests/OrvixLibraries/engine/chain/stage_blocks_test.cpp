/*
 * Loads coefficient records for the high-pass and active-EQ stages into an engine and judges them
 * by the gain at which a constant signal comes out. The fixture turns the active EQ on; the tests
 * then change output device, sample rate and defaults, push records to their limits and past them,
 * and compare exported blocks byte by byte. One engine serves a whole test, so what an earlier
 * step loaded is still in force at the next and the order of calls matters.
 */
#include "OrvixLibraries/engine/instance/test_engine.h"

namespace test {
namespace {

struct StageBlocks : testing::Test {
    StageBlocks() {
        engine.MakeLinear();
        engine.Set(kOrvixParamAeqEnable, 1);
    }

    void ExpectGains(double left, double right) {
        // A constant input lets one sample tell the gain. The last one is read, so that filter
        // memory has had time to fill.
        const Channels out = engine.ProcessOnAll(Signal(2 * kBlock, 0.5F));
        EXPECT_NEAR(out[0].back(), 0.5 * left, 1e-4);
        EXPECT_NEAR(out[1].back(), 0.5 * right, 1e-4);
    }

    Engine engine;
};

TEST_F(StageBlocks, OutputDeviceChoosesBetweenTheTwoFirRecords) {
    OrvixAeqRecord record = AeqGainRecord(0.5);
    record.left.firOrder = 1;
    record.left.firShift = 2;
    record.left.firTaps[1] = 1 << 13;
    engine.Set(kOrvixParamAeqCoeffs, record);
    // Two taps per channel, packed left first: (1 + 1) / 2^4 = 0.125 and (2 + 2) / 2^4 = 0.25. On
    // top of the sections' 0.5 that gives 0.0625 and 0.125.
    engine.Set(kOrvixParamAeqAltFir, OrvixAeqAltFirRecord{.tapCount = 2, .shift = 4, .taps = {1, 1, 2, 2}});
    ExpectGains(0.25, 0.5);
    engine.Set(kOrvixParamOutputDevice, 1);
    ExpectGains(0.0625, 0.125);
    engine.Set(kOrvixParamAeqCoeffs, record);  // Its sections, but not its taps, while the other device is out.
    ExpectGains(0.0625, 0.125);
    engine.Set(kOrvixParamOutputDevice, 0);
    ExpectGains(0.25, 0.5);
}

TEST_F(StageBlocks, SectionsOutliveARateChangeButNotTheDefaults) {
    OrvixHpfRecord highPass{.order = 1};
    WriteGainCascade(highPass.cascade, 0.8);
    engine.Set(kOrvixParamHpfCoeffs, highPass);
    engine.Set(kOrvixParamHpfEnable, 1);
    engine.Set(kOrvixParamAeqCoeffs, AeqGainRecord(0.5));
    engine.Set(kOrvixParamSampleRate, 32000);
    ExpectGains(0.4, 0.4);

    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    engine.Set(kOrvixParamSampleRate, 44100);
    engine.MakeLinear();
    engine.Set(kOrvixParamAeqEnable, 1);
    ExpectGains(1, 1);
    engine.Set(kOrvixParamHpfEnable, 1);
    // The default high-pass is 3 dB down at 60 Hz. Had the loaded cascade survived, its flat 0.8
    // would read about -1.94 dB.
    EXPECT_NEAR(engine.GainDb(60), -3, 0.1);
}

TEST_F(StageBlocks, RefusedRecordsKeepTheFilters) {
    engine.Set(kOrvixParamAeqCoeffs, AeqGainRecord(0.5));
    const auto before = engine.Get<OrvixStageBlocks>(kOrvixParamStageBlocks);
    for (const auto spoil : std::initializer_list<void (*)(OrvixAeqChannelRecord&)>{
             [](OrvixAeqChannelRecord& r) { r.order = 25; },
             [](OrvixAeqChannelRecord& r) { r.firOrder = 1024; },
             [](OrvixAeqChannelRecord& r) { r.firOrder = 0xFFFFFFFF; },
             [](OrvixAeqChannelRecord& r) { r.firOrder = 1, r.firShift = 17; },
             [](OrvixAeqChannelRecord& r) { r.cascade[0] = 32; },
             [](OrvixAeqChannelRecord& r) { r.cascade[6] = -1; },
         }) {
        OrvixStageBlocks blocks = {.aeq = AeqGainRecord(0.1)};
        // Just the right channel is spoiled, so a refusal has to hold back the intact left one
        // too. An accepted record would show as a gain of 0.1.
        spoil(blocks.aeq.right);
        EXPECT_EQ(engine.TrySet(kOrvixParamAeqCoeffs, blocks.aeq), kOrvixErrAeqCoeffs);
        EXPECT_EQ(engine.TrySet(kOrvixParamStageBlocks, blocks), kOrvixErrAeqCoeffs);
    }
    EXPECT_EQ(engine.TrySet(kOrvixParamAeqAltFir, OrvixAeqAltFirRecord{.tapCount = 129}), kOrvixErrAeqCoeffs);
    EXPECT_EQ(engine.TrySet(kOrvixParamAeqAltFir, OrvixAeqAltFirRecord{.tapCount = 2, .shift = 32}),
              kOrvixErrAeqCoeffs);
    EXPECT_EQ(engine.TrySet(kOrvixParamHpfCoeffs, OrvixHpfRecord{7}), kOrvixErrHpfCoeffs);
    EXPECT_EQ(engine.TrySet(kOrvixParamHpfCoeffs, OrvixHpfRecord{2, {32}}), kOrvixErrHpfCoeffs);
    ExpectGains(0.5, 0.5);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixStageBlocks>(kOrvixParamStageBlocks), before));
}

/// A cascade of `order` whose first section scales by `gain` and whose others pass.
void WriteOrder(uint32_t order, int32_t* cascade, double gain) {
    // An odd order takes a whole section: 1 gives one, 6 gives three and 24 gives twelve, at six
    // words apiece.
    for (uint32_t section = 0; section < (order + 1) / 2; ++section) {
        WriteGainCascade(cascade + 6 * section, section == 0 ? gain : 1.0);
    }
}

// The largest high-pass and active-EQ orders and the longest alternative FIR are taken, and a final gain of 0 is a
// gain like any other, not the mark of scrambled signs.
TEST_F(StageBlocks, RecordsAtTheirLimitsAreTaken) {
    OrvixHpfRecord highPass{.order = 6};
    WriteOrder(6, highPass.cascade, 0.8);
    EXPECT_EQ(engine.TrySet(kOrvixParamHpfCoeffs, highPass), 0);
    engine.Set(kOrvixParamHpfEnable, 1);
    OrvixAeqRecord record{.left = {.order = 24}, .right = {.order = 24}};
    WriteOrder(24, record.left.cascade, 0.5);
    WriteOrder(24, record.right.cascade, 0.25);
    EXPECT_EQ(engine.TrySet(kOrvixParamAeqCoeffs, record), 0);
    ExpectGains(0.4, 0.2);

    // The final gain is the second word after twelve sections of six. Zero must silence the left;
    // taken for a scramble mark, it would leave the high-pass's 0.8.
    record.left.cascade[12 * 6 + 1] = 0;
    engine.Set(kOrvixParamAeqCoeffs, record);
    ExpectGains(0, 0.2);

    OrvixAeqAltFirRecord fir{.tapCount = 128, .shift = 4};
    fir.taps[0] = 8;
    // The right channel's last tap: 32 / 2^4 = 2 turns 0.2 into 0.4.
    fir.taps[128 + 127] = 32;
    EXPECT_EQ(engine.TrySet(kOrvixParamAeqAltFir, fir), 0);
    engine.Set(kOrvixParamOutputDevice, 1);
    ExpectGains(0, 0.4);
}

TEST_F(StageBlocks, ScrambledSectionsAreExportedButNotPlayed) {
    OrvixAeqRecord record = AeqGainRecord(0.5);
    engine.Set(kOrvixParamAeqCoeffs, record);
    // With this word negative the left passes at 1 instead of keeping the 0.5 loaded before, and
    // the right plays on.
    record.left.cascade[7] = -record.left.cascade[7];
    engine.Set(kOrvixParamAeqCoeffs, record);
    ExpectGains(1, 0.5);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixTuning>(kOrvixParamTuning).blocks.aeq, record));
}

}  // namespace
}  // namespace test
