/*
 * Checks a graphic equaliser with ten or five bands, from its design tables up to the sound it
 * makes. A small wrapper creates the equaliser, loads the tables for a rate and processes signals
 * in blocks. Changed settings are designed into filter sections and swept in gradually, so most
 * cases change something, run silence until the sweep is over and then measure the impulse
 * response. Others listen during the sweep, cut the blocks differently, or change settings from a
 * second thread.
 */
#include "engine/stages/geq.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/stages/geq/design.h"
#include "engine/stages/geq/tables.h"
#include "support/AllocationCounter.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

// Taken as long enough for a change to settle. 369 is the sweep length of ten bands at 48 kHz in
// the table below, so this is 4797 frames.
constexpr size_t kSweepFrames = 13 * 369;

// Band gains have 12 fraction bits: 0 dB is 4096, and 12 dB is 3.981 x 4096, about 16306.
int32_t Q12(double db) {
    return static_cast<int32_t>(std::lround(4096 * test::FromDb(db)));
}

// Owns both the memory and the handle into it. Loading the tables in the constructor means that a
// test starts with an equaliser ready to play.
class Geq {
public:
    explicit Geq(int bands = 10, uint32_t rate = 48000) : block(bands == 10 ? orvixGeqGetSize() : orvixGeq5GetSize()) {
        EXPECT_EQ((bands == 10 ? orvixGeqCreate : orvixGeq5Create)(&geq, block.Get(), nullptr, nullptr), kOrvixOk);
        EXPECT_EQ(orvixGeqLoadRateTables(geq, rate), kOrvixOk);
    }

    // Lets the C functions take the wrapper directly as their handle.
    operator OrvixGeq*() const { return geq; }

    Signal Run(Signal signal, size_t blockFrames = 1024) {
        Signal scratch(blockFrames);
        const test::AllocationCounter allocations;
        for (size_t at = 0; at < signal.size(); at += blockFrames) {
            // The last block may be shorter than the others, so signals of any length can be run.
            orvixGeqProcess(geq, &signal[at], static_cast<int32_t>(std::min(blockFrames, signal.size() - at)),
                            scratch.data());
        }
        EXPECT_EQ(allocations.Count(), 0U);
        return signal;
    }

    /// The impulse response once the last change has been swept in.
    Signal Response() {
        Run(Signal(kSweepFrames));
        return Run(test::Impulse(8192));
    }

private:
    test::CallerBlock block;
    OrvixGeq* geq = nullptr;
};

// Each family's shapes (cos w0 and alpha of every section, the shelves last), its sweep length and its highest band
// below the Nyquist frequency, as tuned. A shape a little off still gives a peak of about the right height.
TEST(GeqTables, EachFamilyHasItsTunedShapes) {
    // The cosine is that of 2 pi f / rate: the 1000 Hz band at 48 kHz gives cos(0.1309) = 0.99144.
    // The highest of the ten bands lies at 16 kHz, half of 32 kHz, so there its cosine is -1, its
    // alpha is 0 and the top band is 8 instead of 9.
    const struct {
        size_t bands;
        uint32_t rate;
        int32_t sweepLength;
        size_t topBand;
        std::vector<GeqSectionShape> shapes;
    } families[] = {
        {10,
         32000,
         246,
         8,
         {{0.99998116F, 3.1292597e-3F},
          {0.99992472F, 6.2585287e-3F},
          {0.99969882F, 1.2517132e-2F},
          {0.99879545F, 2.5034858e-2F},
          {0.99518472F, 5.0074484e-2F},
          {0.98078525F, 0.10018738F},
          {0.9238795F, 0.20069134F},
          {0.70710677F, 0.40424451F},
          {1e-16F, 0.8482362F},
          {-1.0F, 0.0F},
          {0.99999154F, 2.9105158e-3F},
          {-0.67725873F, 0.5202502F}}},
        {10,
         44100,
         339,
         9,
         {{0.99999011F, 2.2706641e-3F},
          {0.99996036F, 4.5413319e-3F},
          {0.99984139F, 9.0826917e-3F},
          {0.99936569F, 1.8165611e-2F},
          {0.99746364F, 3.6333043e-2F},
          {0.98986745F, 7.2680689e-2F},
          {0.95967525F, 0.14548008F},
          {0.8419531F, 0.29197177F},
          {0.41777F, 0.59452647F},
          {-0.65093648F, 0.85932201F},
          {0.99999553F, 2.1119416e-3F},
          {-0.91645533F, 0.28293955F}}},
        {10,
         48000,
         369,
         9,
         {{0.99999166F, 2.0861726e-3F},
          {0.99996656F, 4.172348e-3F},
          {0.99986613F, 8.3447183e-3F},
          {0.99946457F, 1.6689612e-2F},
          {0.99785894F, 3.3380635e-2F},
          {0.99144489F, 6.6772588e-2F},
          {0.96592581F, 0.13363694F},
          {0.86602539F, 0.26804805F},
          {0.5F, 0.54384136F},
          {-0.5F, 0.84938359F},
          {0.99999624F, 1.9403468e-3F},
          {-0.83837944F, 0.38543478F}}},
        {5,
         32000,
         266,
         4,
         {{0.99980724F, 1.8579122e-2F},
          {0.99807298F, 5.8760006e-2F},
          {0.98078525F, 0.18606079F},
          {0.81334805F, 0.59680289F},
          {-0.38268343F, 1.1362778F},
          {0.99994516F, 7.4067563e-3F},
          {-0.8506701F, 0.37172598F}}},
        {5,
         44100,
         367,
         4,
         {{0.99989849F, 1.3481356e-2F},
          {0.99898523F, 4.2634707e-2F},
          {0.98986745F, 0.13491613F},
          {0.90020835F, 0.42972332F},
          {0.14551921F, 1.0454687F},
          {0.99997109F, 5.3745634e-3F},
          {-0.55419868F, 0.58858466F}}},
        {5,
         48000,
         400,
         4,
         {{0.99991435F, 1.2385981e-2F},
          {0.99914336F, 3.9170168e-2F},
          {0.99144489F, 0.12393929F},
          {0.9155426F, 0.39430195F},
          {0.25881904F, 1.0292573F},
          {0.99997562F, 4.9378877e-3F},
          {-0.44134143F, 0.63451469F}}},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(testing::Message() << family.bands << " bands at " << family.rate);
        const GeqRateTables* tables = geqFindRateTables(family.bands, family.rate);
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->sweepLength, family.sweepLength);
        EXPECT_EQ(tables->topBand, family.topBand);
        ASSERT_EQ(tables->shapes.size(), family.shapes.size());
        for (size_t k = 0; k < family.shapes.size(); ++k) {
            EXPECT_EQ(tables->shapes[k].cosW0, family.shapes[k].cosW0) << k;
            EXPECT_EQ(tables->shapes[k].alpha, family.shapes[k].alpha) << k;
        }
    }
    // A rate without tables is answered with null, so a caller has to check before using the
    // result.
    EXPECT_EQ(geqFindRateTables(10, 96000), nullptr);
}

TEST(Geq, ABandAtTwelveDbMeasuresThatAndLeavesItsNeighbours) {
    for (const int bands : {10, 5}) {
        for (const uint32_t rate : {32000, 44100, 48000}) {
            // Ten bands are an octave apart, from 31.25 Hz to 16 kHz. Five are half a decade
            // apart, from 100 Hz to 10 kHz.
            const auto centre = [bands](int band) {
                return bands == 10 ? 31.25 * (1 << band) : 100 * std::pow(10, band / 2.0);
            };
            const int usable = bands == 10 && rate == 32000 ? 9 : bands;
            for (int band = 0; band < usable; ++band) {
                SCOPED_TRACE(testing::Message() << bands << " bands, " << rate << " Hz, band " << band);
                // A new equaliser for each band, so that only one band is raised at a time.
                Geq geq(bands, rate);
                orvixGeqSetBandGain(geq, band, Q12(12));
                const Signal response = geq.Response();
                EXPECT_NEAR(test::ResponseDb(response, centre(band), rate), 12.0, 0.5);
                // The lowest band has no neighbour below, so the one above is measured. Staying
                // near 0 dB there depends on the compensation, since a raised section also lifts
                // the frequencies around it.
                EXPECT_NEAR(test::ResponseDb(response, centre(band == 0 ? 1 : band - 1), rate), 0.0, 0.5);
            }
        }
    }
}

TEST(Geq, CompensationMatchesTheTunedRows) {
    // Entries run in the order of the shapes, bands first and then the low and the high shelf. The
    // largest entry of a row is its own band, such as 1.26899 at entry 5 of row 5, and the outer
    // bands also draw on the shelf next to them.
    const struct {
        size_t bands;
        size_t row;
        Signal values;
    } kRows[] = {
        {10, 0, {1.13016, -0.39408, 0.03611, -0.00283, 0.00026, -0.00002, 0, 0, 0, 0, -0.31670, 0}},
        {10,
         5,
         {-0.00002, 0.00026, -0.00292, 0.03716, -0.40648, 1.26899, -0.40871, 0.03652, -0.00274, 0.00026, 0, -0.00002}},
        {10, 9, {0, 0, 0, 0, -0.00002, 0.00027, -0.00327, 0.03600, -0.24036, 1.08500, 0, -0.22744}},
        {5, 0, {1.12743, -0.39855, 0.08475, -0.01594, 0.00259, -0.24659, -0.00031}},
    };
    for (const auto& [bands, row, values] : kRows) {
        const auto& computed = geqFindRateTables(bands, 48000)->compensation[row];
        // Only as many entries as the row lists are compared, which is seven for five bands.
        EXPECT_LT(test::MaxDifference({computed.data(), values.size()}, values), 0.001) << bands << ", row " << row;
    }
}

TEST(Geq, TheBroadbandGainLiesOnePlaceAboveTheMedian) {
    // Sorted, the ten gains are 0.25, 0.5, 0.5, 1, 1, 2, 2, 4, 4, 5, with a 2 just above the
    // middle. The five-band design uses only the first five, 0.5, 1, 2, 4, 5 when sorted: the
    // median is 2 and the next one is 4.
    const GeqSettings settings{.bandGains = {1, 2, 5, 4, 0.5F, 2, 0.25F, 4, 0.5F, 1}};
    EXPECT_NEAR(geqDesign(settings, *geqFindRateTables(10, 48000)).gain, 2.0, 1e-5);
    EXPECT_NEAR(geqDesign(settings, *geqFindRateTables(5, 48000)).gain, 4.0, 1e-5);
}

TEST(Geq, TheBandTypeDecidesWhatLiesBeyondTheOuterBands) {
    for (const auto& [type, db] : {std::pair{kOrvixGeqShelvesFollowEdge, 12.0},
                                   std::pair{kOrvixGeqShelvesFollowLower, 6.0}, std::pair{kOrvixGeqShelvesFlat, 0.0}}) {
        Geq geq;
        orvixGeqSetBandGain(geq, 9, Q12(12));
        orvixGeqSetBandGain(geq, 8, Q12(6));
        orvixGeqSetBandType(geq, type);
        // 24 kHz lies well above the highest band at 16 kHz, so the shelf sets the level there:
        // the 12 dB of band 9, the 6 dB of band 8, or none.
        EXPECT_NEAR(test::ResponseDb(geq.Response(), 24000, 48000), db, 0.01);
    }
}

TEST(Geq, EqualBandsAreAPlainGainAndDisablingLeavesTheInputGain) {
    const Signal noise = test::Noise(1000);
    const auto scaled = [&noise](float gain) { return test::Convolve(noise, Signal{gain}); };
    Geq geq;
    EXPECT_EQ(geq.Run(noise), noise);

    // The same number means different gains: 8192 is about 0.25 as an input gain with 15 fraction
    // bits, but 2 as a band gain with 12. Together they give about 0.5, and disabling leaves the
    // 0.25.
    orvixGeqSetInputGain(geq, 8192);
    for (int band = 0; band < 10; ++band) {
        orvixGeqSetBandGain(geq, band, 8192);
    }
    geq.Run(Signal(kSweepFrames));
    EXPECT_LT(test::MaxDifference(geq.Run(noise), scaled(2 * 8192 / 32767.0F)), 1e-6);

    orvixGeqSetEnable(geq, 0);
    geq.Run(Signal(kSweepFrames));
    EXPECT_LT(test::MaxDifference(geq.Run(noise), scaled(8192 / 32767.0F)), 1e-6);
}

TEST(Geq, ChangesComeWithoutAClickHoweverTheBlocksAreCut) {
    // 250 Hz is the centre of band 3, the one that changes, so its full gain is heard.
    const Signal sine = test::Sine(250, 48000, 3 * kSweepFrames, 0.2);
    const auto play = [&sine](size_t blockFrames) {
        Geq geq;
        Signal out;
        size_t at = 0;
        // The second and third change come during the first one's sweep, and share the next.
        for (const auto& [until, db] :
             {std::pair{1000, -12}, std::pair{2000, 3}, std::pair{3000, 12}, std::pair{int(sine.size()), 12}}) {
            // Each part plays before its change is made, so the first 1000 frames are flat and the
            // change after the last part is not heard.
            const Signal part = geq.Run({sine.begin() + at, sine.begin() + until}, blockFrames);
            out.insert(out.end(), part.begin(), part.end());
            at = until;
            orvixGeqSetBandGain(geq, 3, Q12(db));
            orvixGeqSetInputGain(geq, 16384);
        }
        return out;
    };
    const Signal out = play(1024);
    const double finalGain = test::FromDb(12) / 2;
    EXPECT_NEAR(test::Peak(std::span(out).last(1000)), 0.2 * finalGain, 0.01);
    // A click would be steeper than the sine at its final level, where 12 dB and the halved input
    // give a gain of about 1.99.
    EXPECT_LT(test::MaxStep(out), 1.1 * finalGain * test::MaxStep(sine));
    // The lowest sections amplify rounding differences to some -80 dB.
    EXPECT_LT(test::MaxDifference(play(1), out), 1e-3);
    EXPECT_LT(test::MaxDifference(play(77), out), 1e-3);
}

// A narrow band is slow enough to hide a hard switch of its coefficients; a wide one is not.
TEST(Geq, AWideBandIsFadedIn) {
    constexpr size_t kPeriod = 6;
    const Signal sine = test::Sine(48000.0 / kPeriod, 48000, 2 * kSweepFrames, 0.25);
    Geq geq;
    orvixGeqSetBandGain(geq, 8, Q12(12));
    const Signal out = geq.Run(sine);
    Signal envelope;
    for (size_t at = 0; at < out.size(); at += kPeriod) {
        // The RMS over a whole period does not depend on the phase, and the square root of 2 turns
        // it into the amplitude. The period of 6 frames is 8 kHz, the centre of band 8, so 0.25
        // rises to about 0.995.
        envelope.push_back(static_cast<float>(std::sqrt(2.0) * test::Rms({&out[at], kPeriod})));
    }
    EXPECT_NEAR(envelope.back(), 1.0, 0.06);
    // At its steepest a fade covers 2 / 369 of its way, which is less than 1 here, in a sample.
    EXPECT_LT(test::MaxStep(envelope), kPeriod * 2.0 / 369);
}

TEST(Geq, DefaultsAreSweptInUnlessNothingHasPlayedYet) {
    const Signal noise = test::Noise(100);
    Geq geq;
    orvixGeqSetInputGain(geq, 0);
    orvixGeqLoadRateTables(geq, 44100);
    // The input gain of 0 is already in effect, so the defaults have to fade in. A jump would
    // bring the noise out at full level within these 100 frames.
    orvixGeqSetDefaults(geq);
    EXPECT_LT(test::Peak(geq.Run(noise)), 0.2) << "a change has been made, so this is a sweep from silence";
    geq.Run(Signal(kSweepFrames));
    EXPECT_EQ(geq.Run(noise), noise);

    // Settings made ahead of the tables are no design yet.
    test::CallerBlock block(orvixGeqGetSize());
    OrvixGeq* fresh = nullptr;
    // Created by hand because the wrapper loads the tables at once, while here a setting has to
    // come before them.
    orvixGeqCreate(&fresh, block.Get(), nullptr, nullptr);
    orvixGeqSetInputGain(fresh, 0);
    orvixGeqLoadRateTables(fresh, 48000);
    orvixGeqSetDefaults(fresh);
    Signal out = noise;
    orvixGeqProcess(fresh, out.data(), static_cast<int32_t>(out.size()), Signal(out.size()).data());
    EXPECT_EQ(out, noise);
}

TEST(Geq, AResetInMidFadeLeavesSilence) {
    Geq geq;
    orvixGeqSetBandGain(geq, 2, Q12(-12));
    // 200 frames are fewer than one sweep length of 369, so the reset catches a fade in progress.
    // Exact silence afterwards means that no filter memory is left.
    geq.Run(test::Noise(200));
    orvixGeqReset(geq);
    EXPECT_EQ(test::Peak(geq.Run(Signal(500))), 0.0);
}

TEST(Geq, ANewRateIsDesignedForAndHeardAtOnce) {
    Geq geq;
    orvixGeqSetBandGain(geq, 7, Q12(12));
    orvixGeqSetBandGain(geq, 9, Q12(-12));
    geq.Run(test::Noise(1000));
    // This design still waits for the running sweep, and must not outlive its rate.
    orvixGeqSetBandGain(geq, 2, Q12(3));
    orvixGeqLoadRateTables(geq, 32000);
    orvixGeqReset(geq);
    // Measured straight after the reset, without the usual silence, so the new design must already
    // be in full effect.
    const Signal response = geq.Run(test::Impulse(32000));
    EXPECT_NEAR(test::ResponseDb(response, 4000, 32000), 12.0, 0.5);

    // Running a sweep first would bring out a design left over from 48 kHz, whose sections would
    // sit at the wrong frequencies for 32 kHz.
    EXPECT_NEAR(test::ResponseDb(geq.Response(), 4000, 32000), 12.0, 0.5);

    // The section on the Nyquist frequency must not ring on with what rounding leaves in it.
    geq.Run(test::Noise(32000));
    EXPECT_LT(test::Peak(std::span<const float>(geq.Run(Signal(64000))).last(1000)), 1e-9);
}

TEST(Geq, TheMostExtremeSettingsDieAway) {
    for (const int32_t edge : {725, 23060}) {
        Geq geq;
        for (int band = 0; band < 10; ++band) {
            // Bands 0 and 9 get one end of the accepted range and the eight between them the
            // other, about -15 dB against +15 dB, and the second pass swaps them.
            orvixGeqSetBandGain(geq, band, band % 9 == 0 ? edge : 725 + 23060 - edge);
        }
        geq.Run(test::Noise(2 * kSweepFrames));
        EXPECT_LT(test::Peak(std::span<const float>(geq.Run(Signal(96000))).last(1000)), 1e-6);
    }
}

TEST(Geq, AnotherThreadMaySetWhileItProcesses) {
    Geq geq;
    std::atomic<bool> done = false;
    // Flips band 5 between +12 and -12 dB as fast as it can while the main thread processes. Its
    // last act is to set 6 dB, the value that must win in the end.
    std::thread control([&] {
        for (int turn = 0; !done; ++turn) {
            orvixGeqSetBandGain(geq, 5, Q12(turn % 2 == 0 ? 12 : -12));
        }
        orvixGeqSetBandGain(geq, 5, Q12(6));
    });
    const double peak = test::Peak(geq.Run(test::Sine(1000, 48000, 96000, 0.1), 64));
    // Has to come before the join, or the control loop would never end.
    done = true;
    control.join();
    // The 0.1 sine at the band's centre reaches about 0.4 at +12 dB, so a peak of 0.5 would mean
    // that mixed-up coefficients had been used.
    EXPECT_LT(peak, 0.5);
    geq.Run(Signal(10 * kSweepFrames));
    EXPECT_NEAR(test::ResponseDb(geq.Response(), 1000, 48000), 6.0, 0.5);
}

TEST(Geq, ParametersReadBackAndRefusalsChangeNothing) {
    Geq ten;
    // Fields are taken in order until one is refused. Band 2 is just below the minimum of 725, so
    // the enable, the input gain and bands 0 and 1 have taken hold, while the 5000 for band 3 has
    // not.
    OrvixGeqSettings record{0, 16384, {725, 23060, 724, 5000}, 77};
    EXPECT_EQ(orvixGeqSetParam(ten, kOrvixParamGeqRightAll, &record), kOrvixErrGeqBand0 + 2);
    // The last two rows are answered as successes yet have no effect: a shelf type out of range,
    // and an id of the five-band equaliser sent to the ten-band one.
    const int32_t kRefused[][3] = {
        {kOrvixParamGeqEnable, 2, kOrvixErrGeqEnable},
        {kOrvixParamGeqRightInputGain, -1, kOrvixErrGeqInputGain},
        {kOrvixParamGeqBand0 + 9, 23061, kOrvixErrGeqBand0 + 9},
        {kOrvixParamGeqShelfType, 3, kOrvixOk},
        {kOrvixParamGeq5Enable, 1, kOrvixOk},
    };
    for (const auto& [id, value, result] : kRefused) {
        EXPECT_EQ(orvixGeqSetParam(ten, id, &value), result);
    }
    record = {.unused = 77};
    orvixGeqGetParam(ten, kOrvixParamGeqAll, &record);
    const OrvixGeqSettings expected{0, 16384, {725, 23060, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096}, 77};
    EXPECT_EQ(memcmp(&record, &expected, sizeof(record)), 0);
    uint32_t type = 0;
    orvixGeqGetParam(ten, kOrvixParamGeqShelfTypeRead, &type);
    EXPECT_EQ(type, kOrvixGeqShelvesFollowEdge);

    Geq five(5);
    // These ids take 16-bit values. A wider read of the 5000 would also take in the 724 behind it.
    const int16_t gains[] = {5000, 724};
    EXPECT_EQ(orvixGeq5SetParam(five, kOrvixParamGeq5RightBand0 + 4, &gains[0]), kOrvixOk);
    EXPECT_EQ(orvixGeq5SetParam(five, kOrvixParamGeq5Band0 + 4, &gains[1]), kOrvixErrGeq5Band0 + 4);
    EXPECT_EQ(orvixGeqSetBandGain(five, 5, 4096), kOrvixErrCommonRange);
    // The component's own setters take a little more than the ids do.
    const struct {
        int32_t q12;
        OrvixResult result;
    } direct[] = {{719, kOrvixErrCommonRange}, {720, kOrvixOk}, {23064, kOrvixOk}, {23065, kOrvixErrCommonRange}};
    for (const auto& [q12, result] : direct) {
        EXPECT_EQ(orvixGeqSetBandGain(five, 0, q12), result) << q12;
    }
    record = {};
    orvixGeq5GetParam(five, kOrvixParamGeq5All, &record);
    EXPECT_EQ(record.bands[4], 5000);
    // A five-band read fills only five entries, so the sixth keeps the zero it had before.
    EXPECT_EQ(record.bands[5], 0);
    EXPECT_EQ(orvixGeqProcess(five, nullptr, 0, nullptr), kOrvixErrCommonRange);
}

TEST(Geq, TakesTwoPiecesFromAnAllocator) {
    OrvixGeq* geq = nullptr;
    // Each creation needs two pieces, so five cover two equalisers and leave the third with only
    // its first piece. That one has to fail, and the request that was turned down is not listed.
    test::BlockSource source{.limit = 5};
    EXPECT_EQ(orvixGeqCreate(&geq, nullptr, source.Allocate, &source), kOrvixOk);
    EXPECT_EQ(orvixGeq5Create(&geq, nullptr, source.Allocate, &source), kOrvixOk);
    EXPECT_EQ(orvixGeqCreate(&geq, nullptr, source.Allocate, &source), kOrvixErrCommonAlloc);
    EXPECT_EQ(source.requests, (std::vector<uint32_t>{296, 1416, 296, 840, 296}));
}

}  // namespace
