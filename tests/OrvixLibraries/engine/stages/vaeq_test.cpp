#include "engine/stages/vaeq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "engine/dsp/biquad_design.h"
#include "engine/orvix_tuning.h"
#include "engine/stages/vaeq/selection.h"
#include "engine/stages/vaeq/tables.h"
#include "support/AllocationCounter.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

double GainDb(const VaeqFilter& filter, double hz, double rate = 48000) {
    const auto& [b, a] = filter;
    return orvixResponseDb({b[0], b[1], b[2], -a[1], -a[2]}, std::cos(2 * std::numbers::pi * hz / rate));
}

TEST(VaeqTables, LowFiltersRespondAlikeAtEveryRate) {
    const auto& tuned = vaeqFindRateTables(48000)->low;
    EXPECT_NEAR(GainDb(tuned[0], 20), 21.03, 0.01);
    EXPECT_NEAR(GainDb(tuned[kVaeqLfHighPass], 20), -3.01, 0.02);
    for (const uint32_t rate : {32000, 44100}) {
        for (size_t entry = 0; entry < kVaeqLfEntries; ++entry) {
            for (const double hz : {20, 100, 1000}) {
                EXPECT_NEAR(GainDb(vaeqFindRateTables(rate)->low[entry], hz, rate), GainDb(tuned[entry], hz), 0.05)
                    << rate << " Hz, entry " << entry << " at " << hz;
            }
        }
    }
}

TEST(VaeqTables, ShelvesAndProfilesMatchTheTunedValues) {
    const VaeqRateTables& tables = *vaeqFindRateTables(48000);
    const std::pair<size_t, VaeqFilter> kShelves[] = {
        {21 * 1 + 20, {{1.079141, 0.69016963, 0.2642045}, {1, 0.75837588, 0.27513927}}},
        {21 * 5 + 10, {{1.4623016, -1.1508235, 0.41422144}, {1, -0.48835123, 0.21405078}}},
        {21 * 10 + 20, {{2.5649512, -3.7166083, 1.4643946}, {1, -1.0683742, 0.38111156}}},
    };
    for (const auto& [entry, filter] : kShelves) {
        EXPECT_LT(test::MaxDifference(tables.high[entry].numerator, filter.numerator), 1e-6) << entry;
        EXPECT_LT(test::MaxDifference(tables.high[entry].denominator, filter.denominator), 1e-6) << entry;
    }
    const std::pair<size_t, VaeqProfile> kProfiles[] = {
        {1, {0.000, 0.001, 0.005, 0.020, 0.056, 0.132, 0.368, 0.467}},
        {5, {0.034, 0.105, 0.400, 0.715, 0.887, 0.958, 0.995, 1.000}},
        {9, {0.233, 0.500, 0.851, 0.956, 0.985, 0.995, 0.999, 1.000}},
    };
    for (const auto& [row, profile] : kProfiles) {
        EXPECT_LT(test::MaxDifference(tables.profiles[row], profile), 0.001) << row;
    }
}

TEST(VaeqTables, EveryShelfReachesItsColumnAndEachRowRisesEarlierAtEveryRate) {
    for (const uint32_t rate : {32000, 44100, 48000}) {
        const VaeqRateTables& tables = *vaeqFindRateTables(rate);
        // Every column is a shelf of half a dB per column; only the first row, whose foot alone is heard, stays below.
        for (size_t entry = 0; entry < tables.high.size(); ++entry) {
            const size_t row = entry / kVaeqHfColumns;
            const double plateau = row == 0 ? 0.0 : 0.5 * static_cast<double>(entry % kVaeqHfColumns);
            const double top = GainDb(tables.high[entry], rate / 2.0, rate);
            EXPECT_NEAR(GainDb(tables.high[entry], 20, rate), 0.0, 0.001) << rate << " Hz, entry " << entry;
            if (row == 1) {
                EXPECT_TRUE(top >= 0.0 && top < plateau + 0.001) << rate << " Hz, entry " << entry;
            } else {
                EXPECT_NEAR(top, plateau, 0.01) << rate << " Hz, entry " << entry;
            }
        }
        for (size_t row = 1; row < kVaeqProfileRows; ++row) {
            const VaeqProfile& profile = tables.profiles[row];
            EXPECT_TRUE(std::is_sorted(profile.begin(), profile.end()) && profile.front() >= 0.0F &&
                        profile.back() <= 1.0F && profile.back() > 0.4F)
                << rate << " Hz, profile " << row;
        }
        for (size_t row = 1; row < kVaeqHfRows; ++row) {
            EXPECT_GT(GainDb(tables.high[21 * row + 20], 7000, rate), GainDb(tables.high[21 * row - 1], 7000, rate));
        }
        for (size_t row = 1; row < kVaeqProfileRows; ++row) {
            EXPECT_GT(tables.profiles[row][3], tables.profiles[row - 1][3]);
        }
    }
}

/// The profile fit, in double precision: the targets from the hearing test, the weighted scale of each profile, and
/// the profile whose error, weighted inside the square, is least.
struct FitModel {
    static constexpr double kWeights[8] = {1.0348, 1, 0.8818, 0.7305, 0.5682, 0.411, 0.1557, 0.0182};

    struct Result {
        size_t row;
        double scale;
        double margin;  ///< Between the least error and the next, relative.
    };

    static Result Fit(const OrvixVaeqSettings& settings, const VaeqRateTables& tables) {
        const auto loss = [&](size_t i) {
            return settings.hearingTest[i] * 0.1 - settings.refHearingTest[i] * 0.0001 -
                   (settings.hearingTest[3] * 0.1 - settings.refHearingTest[3] * 0.0001);
        };
        const double d4 = loss(4), d5 = loss(5), d6 = loss(6);
        const double t[8] = {0, d4, (d4 + d5) / 2, d5, (d5 + d6) / 2, d6, d6, d6};
        Result best{0, 0, 0};
        double least = INFINITY, next = INFINITY;
        for (size_t k = 1; k <= 9; ++k) {
            const VaeqProfile& p = tables.profiles[k];
            double correlation = 0, energy = 0, error = 0;
            for (size_t i = 0; i < 8; ++i) {
                correlation += kWeights[i] * p[i] * t[i];
                energy += kWeights[i] * p[i] * p[i];
            }
            const double scale = correlation / energy;
            for (size_t i = 0; i < 8; ++i) {
                error += std::pow(kWeights[i] * (t[i] - scale * p[i]), 2);
            }
            if (error < least) {
                next = least;
                least = error;
                best = {k, scale, 0};
            } else {
                next = std::min(next, error);
            }
        }
        best.margin = (next - least) / std::max(least, 1e-9);
        return best;
    }
};

/// Rising shapes from 0 to 1, unlike the tuned ones so that nothing here follows from them.
const VaeqRateTables& FixtureProfiles() {
    static const VaeqRateTables tables = [] {
        VaeqRateTables made{};
        std::mt19937 random(7);
        for (VaeqProfile& profile : made.profiles) {
            std::generate(profile.begin(), profile.end(), [&] { return static_cast<float>(random() % 1001) / 1000; });
            std::sort(profile.begin(), profile.end());
            profile.back() = std::max(profile.back(), 0.1F);
        }
        return made;
    }();
    return tables;
}

TEST(VaeqFit, ChoosesTheProfileAndTheLevelThatTheWeightedFitGives) {
    const VaeqRateTables& tables = FixtureProfiles();
    std::mt19937 random(11);
    size_t decided = 0;
    constexpr size_t kCases = 3000;
    for (size_t n = 0; n < kCases; ++n) {
        OrvixVaeqSettings settings{};
        for (size_t i = 0; i < kOrvixHearingTestPoints; ++i) {
            settings.hearingTest[i] = -static_cast<int32_t>(random() % 901);
            settings.refHearingTest[i] = static_cast<int32_t>(random() % 400001) - 200000;
        }
        const FitModel::Result expected = FitModel::Fit(settings, tables);
        const double level = std::min(expected.scale, 20.0);
        // Single precision cannot settle a near tie, nor a scale next to a rounding boundary.
        if (expected.margin < 1e-4 || std::abs(level - std::floor(level) - 0.5) < 1e-4) {
            continue;
        }
        ++decided;
        const VaeqPersonalFit fit = vaeqFitHearingTest(settings, tables);
        EXPECT_EQ(fit.row, expected.row) << n;
        EXPECT_EQ(fit.lossDb, std::floor(level + 0.5)) << n;
    }
    EXPECT_GT(decided, kCases * 9 / 10);

    // A test without loss fits every profile with a scale of 0 and no error at all: the first row wins the tie.
    const VaeqPersonalFit flat = vaeqFitHearingTest(OrvixVaeqSettings{}, tables);
    EXPECT_EQ(flat.row, 1U);
    EXPECT_EQ(flat.lossDb, 0.0F);
}

TEST(VaeqFit, ThePersonalLiftIsHalfTheLossAndAtLeastTwoAndAHalfDb) {
    for (int loss = -5; loss <= 22; ++loss) {
        for (int32_t compensation = 0; compensation <= 10; ++compensation) {
            const double l0 = std::clamp(std::clamp(loss, 0, 14) / 2.0, 2.5, 8.0);
            const double h = compensation * 0.1;
            const double lift = std::min(h <= 0.5 ? 2 * h * l0
                                         : l0 < 6 ? l0 + (2 * h - 1) * l0
                                                  : l0 + (h - 0.5) * 12,
                                         8.0);
            const OrvixVaeqSettings settings{.mode = kOrvixVaeqPersonal, .hfCompensation = compensation};
            EXPECT_EQ(vaeqSelectHighEntry(settings, {4, static_cast<float>(loss)}),
                      4 * kVaeqHfColumns + static_cast<size_t>(std::floor(2 * lift + 0.5)))
                << loss << " dB, compensation " << compensation;
        }
    }
}

class Vaeq : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(orvixVaeqCreate(&vaeq, block.Get(), nullptr), kOrvixOk); }

    void Set(OrvixParamId id, int32_t value) { ASSERT_EQ(orvixVaeqSetParam(vaeq, id, &value), kOrvixOk); }

    OrvixVaeqSettings Settings() {
        OrvixVaeqSettings settings{};
        orvixVaeqGetParam(vaeq, kOrvixParamKavelinAll, &settings);
        return settings;
    }

    /// Plays the signal on three channels, a pair and a single one, which must come out alike.
    Signal Run(const Signal& signal) {
        std::vector<Signal> in(3, signal);
        std::vector<Signal> out(3, Signal(signal.size()));
        const test::AllocationCounter allocations;
        for (size_t at = 0; at < signal.size(); at += 256) {
            float* inputs[] = {&in[0][at], &in[1][at], &in[2][at]};
            float* outputs[] = {&out[0][at], &out[1][at], &out[2][at]};
            orvixVaeqProcess(vaeq, inputs, outputs, 3, 256, scratch.Get());
        }
        EXPECT_EQ(allocations.Count(), 0U);
        EXPECT_TRUE(out[0] == out[1] && out[0] == out[2]);
        return out[0];
    }

    double MeasureDb(double hz, double rate = 48000) {
        Run(Signal(256));
        return test::ResponseDb(Run(test::Impulse(8192)), hz, rate);
    }

    test::CallerBlock block{orvixVaeqGetSize()};
    test::CallerBlock scratch{orvixVaeqGetScratchSize()};
    OrvixVaeq* vaeq = nullptr;
};

TEST_F(Vaeq, BypassAppliesTheVolumeOnlyWhenNoLaterStageDoes) {
    const Signal noise = test::Noise(256);
    orvixVaeqSetMode(vaeq, kOrvixVaeqBypass);
    EXPECT_EQ(Run(noise), noise);
    Set(kOrvixParamKavelinVolumeDownstream, 0);
    EXPECT_NEAR(MeasureDb(1000), -12.0, 0.001);
}

TEST_F(Vaeq, TheBassBoostFollowsTheListeningLevel) {
    const struct {
        OrvixParamId id;
        int32_t value;
        double dbAt100Hz;
    } kSteps[] = {
        {kOrvixParamKavelinContentDr, 1, 1.57},        // The defaults: 69 dB, entry 12.
        {kOrvixParamKavelinLfCompensation, 10, 4.32},  // Twice the 4 dB: entry 8.
        {kOrvixParamKavelinLfCompensation, 0, 0.0},
        {kOrvixParamKavelinLfCompensation, 5, 1.57},
        {kOrvixParamKavelinTargetSpl, 40, 0.26},   // Takes the system's level down with it: entry 15.
        {kOrvixParamKavelinSystemSpl, 100, 0.26},  // Takes the target up with it.
        {kOrvixParamKavelinSystemSpl, 91, 1.57},   // The target stays at 100.
        {kOrvixParamKavelinTargetSpl, 85, 0.26},
        {kOrvixParamKavelinCalibration, -57, 3.65},  // 9 dB below the defaults: entry 9.
        {kOrvixParamKavelinContentDr, 0, 5.08},      // 6 dB quieter: entry 7.
        {kOrvixParamKavelinVolume, -600, 5.75},      // Held at the most that is allowed: entry 6.
        {kOrvixParamKavelinMaxLfGain, 18, 10.15},
        {kOrvixParamKavelinMaxLfGain, 0, 0.16},
    };
    for (const auto& [id, value, dbAt100Hz] : kSteps) {
        Set(id, value);
        EXPECT_NEAR(MeasureDb(100), dbAt100Hz, 0.03) << std::hex << id << std::dec << " = " << value;
    }
}

// Where a level moves the entry across a step: the calibration, the narrow content's 12 dB, the 6 dB that a factor
// above one half adds at most, and the most boost allowed along the steep line of 1.2 dB an entry.
TEST_F(Vaeq, TheBoostStepsWhereTheLawSays) {
    const struct {
        OrvixParamId id;
        int32_t value;
        double dbAt100Hz;
    } kSteps[] = {
        {kOrvixParamKavelinCalibration, -56, 4.32},    // 65 dB: a level of 59, x = 8.33, entry 8.
        {kOrvixParamKavelinCalibration, -57, 3.65},    // 66 dB: x = 8.67, entry 9.
        {kOrvixParamKavelinContentDr, 2, 3.65},        // x = 9.33, still entry 9.
        {kOrvixParamKavelinContentDr, 1, 3.65},        //
        {kOrvixParamKavelinMaxLfGain, 18, 3.65},       //
        {kOrvixParamKavelinLfCompensation, 10, 7.85},  // 7.6 dB, and 6 more: entry 3.
        {kOrvixParamKavelinMaxLfGain, 6, 2.99},        // Entry 10 at most.
    };
    for (const auto& [id, value, dbAt100Hz] : kSteps) {
        Set(id, value);
        EXPECT_NEAR(MeasureDb(100), dbAt100Hz, 0.03) << std::hex << id << std::dec << " = " << value;
    }
}

TEST_F(Vaeq, StrongBoostsAreHighPassedAndWeakOnesDelayed) {
    // This low, single-precision recursions stray by a tenth of a dB; the high-pass makes 3 dB.
    EXPECT_NEAR(MeasureDb(20), 5.86 - 3.01, 0.3) << "entry 12";
    Set(kOrvixParamKavelinVolume, -80);
    EXPECT_NEAR(MeasureDb(20), 3.35, 0.3) << "entry 13";
    EXPECT_EQ(test::PeakIndex(Run(test::Impulse(256))), 2U);
}

TEST_F(Vaeq, TheHearingLossLiftIsFiveDbAboveACornerThatFalls) {
    Set(kOrvixParamKavelinMode, kOrvixVaeqHearingLoss);
    EXPECT_NEAR(MeasureDb(8000), 2.60, 0.01);
    Set(kOrvixParamKavelinHfCompensation, 10);
    EXPECT_NEAR(MeasureDb(4000), 2.5, 0.01);
    EXPECT_NEAR(MeasureDb(20000), 5.0, 0.01);
    Set(kOrvixParamKavelinHfCompensation, 0);
    EXPECT_NEAR(MeasureDb(20000), 0.0, 0.01);
}

TEST_F(Vaeq, ThePersonalLiftFollowsEachNewHearingTest) {
    const auto setTest = [this](OrvixParamId id, std::array<int32_t, 7> values) {
        ASSERT_EQ(orvixVaeqSetParam(vaeq, id, values.data()), kOrvixOk);
    };
    Set(kOrvixParamKavelinMode, kOrvixVaeqPersonal);
    setTest(kOrvixParamKavelinRefHearingTest, {-10000, -10000, -10000, -10000, -10000, -10000, -10000});

    // Both losses are beyond the 14 dB that are corrected by half, so only the corner tells them apart.
    setTest(kOrvixParamKavelinHearingTest, {-700, -700, -700, -700, -600, -510, -500});
    EXPECT_NEAR(MeasureDb(22000), 7.0, 0.01);
    EXPECT_GT(MeasureDb(6000), 4.0);
    setTest(kOrvixParamKavelinHearingTest, {-700, -700, -700, -700, -700, -660, -540});
    EXPECT_NEAR(MeasureDb(22000), 7.0, 0.01);
    EXPECT_LT(MeasureDb(6000), 1.0);

    Set(kOrvixParamKavelinHfCompensation, 10);
    EXPECT_NEAR(MeasureDb(22000), 8.0, 0.01);
    Set(kOrvixParamKavelinHfCompensation, 2);
    EXPECT_NEAR(MeasureDb(22000), 3.0, 0.01);
}

TEST_F(Vaeq, EveryModeKeepsItsFilterThroughARateChangeAndAReset) {
    for (const auto& [mode, hz] : {std::pair{kOrvixVaeqVolumeAware, 100}, std::pair{kOrvixVaeqHearingLoss, 16000},
                                   std::pair{kOrvixVaeqPersonal, 16000}}) {
        orvixVaeqSetSampleRate(vaeq, 48000);
        Set(kOrvixParamKavelinMode, mode);
        const double before = MeasureDb(hz);
        EXPECT_GT(before, 1.0);
        ASSERT_EQ(orvixVaeqSetSampleRate(vaeq, 44100), kOrvixOk);
        EXPECT_NEAR(MeasureDb(hz, 44100), before, 0.2) << mode;
        Run(test::Noise(256));
        orvixVaeqReset(vaeq);
        EXPECT_NEAR(MeasureDb(hz, 44100), before, 0.2) << mode;
    }
}

/// A biquad from a transfer function {b0, b1, b2} over {1, a1, a2}, in double precision, from rest.
class Reference {
public:
    explicit Reference(std::array<float, 5> coeffs) : c(coeffs.begin(), coeffs.end()) {}

    double operator()(double x) {
        const double y = c[0] * x + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
        x2 = std::exchange(x1, x);
        y2 = std::exchange(y1, y);
        return y;
    }

private:
    std::vector<double> c;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

TEST_F(Vaeq, AResetFadesFromTheBoostItHeldToTheOneSelected) {
    // The defaults select entry 12; the high-pass is entry 18. Both as tuned at 48000 Hz.
    constexpr std::array<float, 5> kEntry12 = {1.0030462F, -1.9845096F, 0.9815377F, -1.9845338F, 0.98455977F};
    constexpr std::array<float, 5> kHighPass = {0.99815053F, -1.9963011F, 0.99815053F, -1.9962976F, 0.99630445F};
    const Signal sine = test::Sine(100, 48000, 9 * 256, 0.5);
    Run({sine.begin(), sine.end() - 256});
    ASSERT_EQ(orvixVaeqReset(vaeq), kOrvixOk);
    const Signal out = Run({sine.end() - 256, sine.end()});

    // Every state starts from rest. The held boost runs on the delayed input, since the flat entry counts as in use;
    // the reloaded one on the high-passed input; the output fades from the first to the second.
    Reference highPass(kHighPass), held(kEntry12), reloaded(kEntry12);
    double worst = 0;
    for (size_t i = 0; i < 256; ++i) {
        const double x = sine[8 * 256 + i];
        const double delayed = i < 2 ? 0.0 : sine[8 * 256 + i - 2];
        const double fade = static_cast<double>(i) / 255;
        const double expected = reloaded(highPass(x)) * fade + held(delayed) * (1 - fade);
        worst = std::max(worst, std::abs(out[i] - expected));
    }
    // Single-precision recursions with poles this close to 1 stray by 1.3e-4 here; a fade that starts from flat is
    // 0.1 away by the end of the block.
    EXPECT_LT(worst, 5e-4);
}

TEST_F(Vaeq, AResetLeavesNoBoostOnWhenTheFlatEntryIsSelectedNext) {
    Run(test::Noise(256));
    orvixVaeqReset(vaeq);
    Set(kOrvixParamKavelinLfCompensation, 0);
    const Signal noise = test::Noise(512);
    const Signal out = Run(noise);
    EXPECT_TRUE(std::equal(noise.begin() + 256 - 2, noise.end() - 2, out.begin() + 256));
}

TEST_F(Vaeq, AChangeOfFilterIsCrossFaded) {
    const Signal sine = test::Sine(200, 48000, 4096, 0.5);
    Signal out = Run({sine.begin(), sine.begin() + 2048});
    Set(kOrvixParamKavelinVolume, -600);
    const Signal rest = Run({sine.begin() + 2048, sine.end()});
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_LT(test::MaxStep(out), 1.6 * test::MaxStep(sine));
}

TEST_F(Vaeq, RefusalsChangeNothing) {
    const OrvixVaeqSettings before = Settings();
    const int32_t kTooHigh[] = {4, 2, 1, 101, 101, -30, 11, 11, 1, 900001, 3, 19};
    for (int k = 0; k < 12; ++k) {
        const bool seven = k == 8 || k == 9;
        std::array<int32_t, 7> value{};
        value[seven ? 6 : 0] = kTooHigh[k];
        EXPECT_EQ(orvixVaeqSetParam(vaeq, kOrvixParamKavelinMode + k, value.data()), kOrvixErrKavelinMode + k);
    }
    EXPECT_EQ(orvixVaeqSetMode(vaeq, 4), kOrvixErrRange);
    EXPECT_EQ(orvixVaeqSetSampleRate(vaeq, 96000), kOrvixErrRange);
    EXPECT_EQ(orvixVaeqProcess(vaeq, nullptr, nullptr, 1, 256, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixVaeqProcess(vaeq, nullptr, nullptr, 9, 256, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixVaeqProcess(vaeq, nullptr, nullptr, 2, 257, nullptr), kOrvixErrArgument);
    const OrvixVaeqSettings after = Settings();
    EXPECT_EQ(memcmp(&before, &after, sizeof(before)), 0);
}

TEST_F(Vaeq, ARecordSkipsUnsetLevelsAndStopsAtARefusal) {
    OrvixVaeqSettings record = Settings();
    record.calibration = 0;
    record.systemSpl = 0;
    record.lfCompensation = 7;
    record.maxLfGain = 19;
    record.volumeDownstream = 0;
    EXPECT_EQ(orvixVaeqSetParam(vaeq, kOrvixParamKavelinAll, &record), kOrvixErrKavelinMaxLfGain);
    record = Settings();
    EXPECT_EQ(record.calibration, -66);
    EXPECT_EQ(record.systemSpl, 75);
    EXPECT_EQ(record.lfCompensation, 7);
    EXPECT_EQ(record.volumeDownstream, 1);
}

TEST_F(Vaeq, ARecordAppliesTheCalibrationBeforeTheSystemLevel) {
    const struct {
        int32_t calibration;
        double dbAt100Hz;
    } kCases[] = {
        {-50, 2.99},  // The system level of 70 dB wins over 59: entry 10, not 6.
        {-91, 5.75},  // 100 dB takes the target up with it, and 70 dB then stays under it: entry 6, not 15.
    };
    for (const auto& [calibration, dbAt100Hz] : kCases) {
        orvixVaeqSetDefaults(vaeq);
        OrvixVaeqSettings record = Settings();
        record.calibration = calibration;
        record.systemSpl = 70;
        ASSERT_EQ(orvixVaeqSetParam(vaeq, kOrvixParamKavelinAll, &record), kOrvixOk);
        EXPECT_NEAR(MeasureDb(100), dbAt100Hz, 0.03) << calibration;
    }
}

TEST_F(Vaeq, WorksInAnAllocatorsPiecesAndReportsAMissingOne) {
    for (const size_t limit : {0, 1, 64, 65}) {
        test::BlockSource source{.limit = limit};
        const OrvixAllocator allocator{source.Allocate, nullptr, &source};
        ASSERT_EQ(orvixVaeqCreate(&vaeq, nullptr, &allocator), limit == 65 ? kOrvixOk : kOrvixErrNoMemory);
        if (vaeq != nullptr) {
            EXPECT_NEAR(MeasureDb(100), 1.57, 0.03);
        }
    }
}

}  // namespace
