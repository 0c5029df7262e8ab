/*
 * Covers the small conversions behind the tuning: mapping a level into a range, turning tone
 * settings into band gain words, and parsing the hearing test's text. The expected figures fix the
 * limits and what happens to input that is crossed, of the wrong type or malformed.
 */
#include "qor-orvix-util/tuning/Levels.h"

#include <gtest/gtest.h>

#include "qor-orvix-util/controls/QORTechRangedValue.h"
#include "qor-orvix-util/tuning/HearingTest.h"

namespace {

// A level maps to lower + level × (upper - lower): 0.2 + 0.25 × 0.6 = 0.35. Crossed or equal
// bounds leave the level as it is. A lower bound of -0.2 counts as 0, an upper one of 1.5 as 1 and
// of 0.05 as 0.1.
TEST(LevelRange, MapsBetweenLimitedBoundsUnlessTheyCross) {
    const struct {
        float lower, upper, level, mapped;
    } cases[] = {{0.2F, 0.8F, 0.25F, 0.35F},
                 {0.8F, 0.2F, 0.25F, 0.25F},
                 {0.5F, 0.5F, 0.25F, 0.25F},
                 {-0.2F, 1.5F, 0.25F, 0.25F},
                 {0.0F, 0.05F, 1.0F, 0.1F}};
    for (const auto& c : cases) {
        LevelRange range;
        range.SetLower(c.lower);
        range.SetUpper(c.upper);
        EXPECT_FLOAT_EQ(range.Map(c.level), c.mapped) << c.lower << " to " << c.upper;
    }
}

TEST(LevelRange, AValueThatIsNoFloatMovesNeitherABoundNorTheLevel) {
    QORTechRangedValue level;
    level.SetInput(QORTechValue(0.5F));
    level.SetUpper(QORTechValue(0.8F));
    level.SetUpper(QORTechValue(0));
    level.SetLower(QORTechValue(0x3F000000));  // The bits of the float 0.5.
    // 0.5 mapped into 0 to 0.8; the two integer bounds were ignored.
    EXPECT_FLOAT_EQ(level.Result(), 0.4F);
    level.SetInput(QORTechValue(1));
    EXPECT_FLOAT_EQ(level.Result(), 0.4F);
    // The last float input is not kept either: a bound now maps nothing.
    level.SetLower(QORTechValue(0.2F));
    // Had the input 0.5 been kept, the new lower bound would give 0.2 + 0.5 × 0.6 = 0.5.
    EXPECT_FLOAT_EQ(level.Result(), 0.4F);
}

// 4096 stands for 0 dB. Full treble adds 3, 5 and then twice 7 dB to the last four bands, so the
// band at -5 dB returns to 4096. The sum stops at 15 dB: 15 + 7 still gives 23034, which is 4096 ×
// 10^(15/20).
TEST(ToneSettings, AddsTrebleToTheBandsThatAreSwitchedOn) {
    using Words = std::array<int16_t, kOrvixGeqBands>;
    ToneSettings tone = {.trebleEnabled = true, .trebleLevel = 1, .bandGainsDb = {-15, 0, 0, 0, 0, 0, 0, -5, 0, 15}};
    EXPECT_EQ(tone.BandWords(), (Words{4096, 4096, 4096, 4096, 4096, 4096, 5786, 7284, 9170, 9170}));
    tone.geqEnabled = true;
    EXPECT_EQ(tone.BandWords(), (Words{728, 4096, 4096, 4096, 4096, 4096, 5786, 4096, 9170, 23034}));
    tone.trebleEnabled = false;
    EXPECT_EQ(tone.BandWords(), (Words{728, 4096, 4096, 4096, 4096, 4096, 4096, 2303, 4096, 23034}));
}

TEST(HearingTest, ReadsTheFieldsThatEndInASemicolon) {
    using Values = std::array<int32_t, kOrvixHearingTestPoints>;
    const std::pair<const char*, Values> cases[] = {{"1;2;3;", {1, 2, 3, 9, 9, 9, 9}},
                                                    {"1;2;3", {1, 2, 9, 9, 9, 9, 9}},
                                                    {"1;2;3;4;5;6;7;8;", {1, 2, 3, 4, 5, 6, 7}},
                                                    {" -40dB;;x;+5;99999999999;", {-40, 0, 0, 5, INT32_MAX, 9, 9}}};
    for (const auto& c : cases) {
        // The nines mark what the parser leaves alone, such as a last field without its semicolon.
        // Fields without a number give 0.
        Values values = {9, 9, 9, 9, 9, 9, 9};
        ParseHearingTest(c.first, values);
        EXPECT_EQ(values, c.second) << c.first;
    }
}

}  // namespace
