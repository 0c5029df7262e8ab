/*
 * Drives the output stage with impulses and noise and compares the result with transfer functions
 * built from the same tuning. A tuning becomes device data, the stage is initialised from it, and
 * Process returns both channels for measurement at chosen frequencies. State carried between calls
 * matters, so some tests process the same input again after a reset or a failed block and demand
 * identical samples. The last test checks refusal codes and the limits on rate, block size,
 * alignment and reserve.
 */
#include "engine/ambi/render/output_stage.h"

#include <algorithm>

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

constexpr AmbiOutputConfig kConfig{48000, 32, 0};
constexpr size_t kFrames = 4096;

// The only nonzero sample is the last one, so its response is the pure phase turn of a delay;
// samples + 1 is the shortest length that can hold it.
std::complex<double> Delay(uint32_t samples, double hz) {
    return Response(Impulse(samples + 1, 1, samples), hz, 48000);
}

TEST(OutputStage, CancellerMatchesItsTransferFunction) {
    AmbiDefaultDeviceTuning tuning = ambiDefaultDeviceTuning;
    tuning.sections[1] = tuning.sections[3] = kResonantSection;  // No two of a path are alike.
    // Driving one channel at a time separates what a channel sends to its own side from what it
    // sends across.
    for (const size_t driven : {0, 1}) {
        OutputStage stage(&tuning, kConfig);
        ASSERT_EQ(stage.result, kAmbiOk);
        Stereo input{Signal(kFrames), Signal(kFrames)};
        input[driven][0] = 1;
        const Stereo output = stage.Process(input);

        for (const double hz : {50, 300, 1000, 4000, 15000}) {
            const auto section = [&](size_t i) { return Response(tuning.sections[i], hz, 48000); };
            const auto direct = section(2) * section(3) * section(5) * section(6) * section(7);
            const auto cross = section(0) * section(1) * Delay(20, hz);
            const auto cancel = section(4) * Delay(5, hz);
            EXPECT_LT(std::abs(Response(output[driven], hz, 48000) - (direct + cross)), 2e-4) << hz;
            // The opposite side should carry minus cancel times direct, so the measured response
            // is added here and the sum has to vanish.
            EXPECT_LT(std::abs(Response(output[1 - driven], hz, 48000) + cancel * direct), 2e-4) << hz;
        }
    }
}

TEST(OutputStage, EqualiserAppliesEachChannelsDelayFirAndSections) {
    // The tap counts stand for no FIR at all, one shorter than the block of 32, and one that spans
    // three blocks.
    for (const size_t tapCount : {0, 20, 75}) {
        const Equaliser eq{{0, 45},
                           {{{kResonantSection}, {kResonantSection, kResonantSection}}},
                           {Noise(tapCount, 0.3, 1), Noise(tapCount, 0.3, 2)}};
        OutputStage stage(MakeRdev({MakeRgpq(eq)}).data(), kConfig);
        ASSERT_EQ(stage.result, kAmbiOk);
        const Stereo output = stage.Process({Impulse(512), Impulse(512, 2)});
        for (const double hz : {100, 5000, 17000}) {
            const auto fir = [&](size_t c) { return tapCount != 0 ? Response(eq.firs[c], hz, 48000) : 1.0; };
            const auto section = Response(kResonantSection, hz, 48000);
            EXPECT_LT(std::abs(Response(output[0], hz, 48000) - fir(0) * section), 1e-4) << tapCount;
            // The factors are the right input's amplitude of 2, its own taps, its two sections and
            // its delay of 45 samples, which is longer than a block.
            EXPECT_LT(std::abs(Response(output[1], hz, 48000) - 2.0 * fir(1) * section * section * Delay(45, hz)), 1e-4)
                << tapCount;
        }
    }
}

TEST(OutputStage, RunsTheCancellerFirstAndForgetsOnReset) {
    Words rdev = FullRdev();
    rdev[4 + 10 + 18 + 10 + 8] = 23;  // A canceller latency apart from its cross delay of 20.
    OutputStage both(rdev.data(), kConfig);
    OutputStage canceller(&ambiDefaultDeviceTuning, kConfig);
    OutputStage equaliser(MakeRdev({CopyOfChunk(&rdev[4])}).data(), kConfig);
    const Stereo input{Noise(256, 1, 1), Noise(256, 1, 2)};
    const Stereo expected = equaliser.Process(canceller.Process(input));

    // Initialising a live stage is refused, and the comparison after it shows that the refusal
    // leaves the stage working and its state untouched.
    EXPECT_EQ(ambiOutputInit(both.get(), &kConfig, nullptr), -24);
    EXPECT_EQ(both.Process(input), expected);
    ASSERT_EQ(ambiOutputReset(both.get()), kAmbiOk);
    EXPECT_EQ(both.Process(input), expected);

    uint64_t latency = 0;
    EXPECT_EQ(ambiOutputGetLatency(&kConfig, both.devp.data(), &latency), kAmbiOk);
    // The 23 is the word patched in above; had the cross delay of 20 been counted instead, the sum
    // would be 120.
    EXPECT_EQ(latency, 100U + 23U);

    ASSERT_EQ(ambiOutputDeinit(both.get()), kAmbiOk);
    EXPECT_EQ(ambiOutputReset(both.get()), -41);
    ASSERT_EQ(ambiOutputInit(both.get(), &kConfig, nullptr), kAmbiOk);
    // A stage initialised without device data passes its input through bit for bit.
    EXPECT_EQ(both.Process(input), input);
}

TEST(OutputStage, RecoversFromABlockThatIsNotFinite) {
    OutputStage stage(FullRdev().data(), kConfig);
    const Stereo input{Noise(256, 1, 1), Noise(256, 1, 2)};
    const Stereo expected = stage.Process(input);
    // Both channels must come out silent although only the right one received the infinity.
    EXPECT_EQ(stage.Process({Signal(32), Impulse(32, INFINITY)}), (Stereo{Signal(32), Signal(32)}));
    EXPECT_EQ(stage.Process(input), expected);
}

TEST(OutputStage, RefusesTuningsThatItCannotRun) {
    // Each case changes a fresh copy of the default tuning, so a refusal can come only from that
    // one change.
    const auto resultWith = [](auto change) {
        AmbiDefaultDeviceTuning tuning = ambiDefaultDeviceTuning;
        change(tuning);
        return OutputStage(&tuning, kConfig).result;
    };
    EXPECT_EQ(resultWith([](auto& t) { t.canceller.crossDelay = 0; }), -26);
    EXPECT_EQ(resultWith([](auto& t) { t.canceller.cancelDelay = 0; }), -26);
    EXPECT_EQ(resultWith([](auto& t) { t.sections[4].a0 = 0; }), -13);
    EXPECT_EQ(resultWith([](auto& t) { t.sections[7].a1 = -1.9F; }), -13);

    const OutputStage stage(&ambiDefaultDeviceTuning, kConfig);
    size_t size = 0;
    const AmbiOutputConfig otherRate{44100, 32, 0};
    // 44100 lies within the rates accepted below, so this refusal comes from the tuning, which is
    // tied to another rate.
    EXPECT_EQ(ambiOutputGetSize(&otherRate, stage.devp.data(), &size), -9);
    const OutputStage equaliser(MakeRdev({MakeRgpq({})}).data(), kConfig);
    EXPECT_EQ(ambiOutputGetSize(&otherRate, equaliser.devp.data(), &size), -9);
    for (const auto& [config, expected] : {std::pair{AmbiOutputConfig{24000, 32, 0}, kAmbiOk},
                                           {{192000, 32768, 0}, kAmbiOk},
                                           {{23999, 32, 0}, -9},
                                           {{192001, 32, 0}, -9},
                                           {{48000, 16, 0}, -10},
                                           {{48000, 65536, 0}, -10}}) {
        EXPECT_EQ(ambiOutputGetSize(&config, nullptr, &size), expected) << config.sampleRate << ' ' << config.blockSize;
    }
    const auto* misaligned = reinterpret_cast<const std::byte*>(stage.devp.data()) + 4;
    EXPECT_EQ(ambiOutputGetSize(&kConfig, misaligned, &size), -16);
    // The preset 7 shows that a failed call leaves the result alone. Missing device data is an
    // error here, while the size query above accepts it.
    uint64_t latency = 7;
    EXPECT_EQ(ambiOutputGetLatency(&kConfig, nullptr, &latency), -8);
    EXPECT_EQ(latency, 7U);

    const AmbiOutputConfig hugeReserve{48000, 32, 0xFFFFFFFF};
    EXPECT_EQ(ambiOutputGetSize(&hugeReserve, stage.devp.data(), &size), kAmbiOk);
    // Eight bytes for each of 0xFFFFFFFF reserved samples come to just under 8 * 2^32, and the
    // rest of the state lifts the total above it; 32-bit arithmetic would wrap.
    EXPECT_GT(size, uint64_t{8} << 32);
}

}  // namespace
}  // namespace test
