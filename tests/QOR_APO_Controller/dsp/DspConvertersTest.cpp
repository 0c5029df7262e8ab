#include "QOR_APO_Controller/dsp/DspConverters.h"

#include <cmath>
#include <functional>
#include <tuple>

#include "QOR_APO_Controller/dsp/BlockChecks.h"

namespace test {
namespace {

namespace amd = QORAmdAPOCommonDSP_Utils;
namespace intel = QORAPOIntelDSP_Utils;

TEST(DspConverters, FixedPointRoundsAwayFromZeroAndSaturates) {
    const std::pair<double, int16_t> narrow[] = {{0.5, 16384},  {1.0, 32767},     {-1.0, -32768},     {-7.0, -32768},
                                                 {-0.00001, 0}, {1.5 / 32768, 2}, {-1.5 / 32768, -2}, {NAN, 0}};
    for (const auto& [value, expected] : narrow) {
        int16_t word = 99;
        ToFixed16(value, &word, 1);
        EXPECT_EQ(word, expected) << value;
    }
    const std::tuple<double, uint32_t, int32_t> wide[] = {
        {1.0, 9, 8388608}, {0.25, 0, 1 << 30}, {2.5, 32, 3}, {1.0, 1, INT32_MAX}, {-INFINITY, 1, INT32_MIN}};
    for (const auto& [value, n, expected] : wide) {
        int32_t word = 99;
        ToFixed32(value, &word, n);
        EXPECT_EQ(word, expected) << value;
    }
}

TEST(DspConverters, LevelsBecomeGainsWithinTheLimitsOfTheirControl) {
    const char* const boost = "EFX:Orvix-MBHL Boost";
    const char* const makeup = "EFX:Orvix-MBHL High Makeup Gain";
    const char* const lowMakeup = "EFX:Orvix-MBHL Low Makeup Gain";
    const char* const midMakeup = "EFX:Orvix-MBHL Mid Makeup Gain";
    // Words in Q20. The limits are single-precision numbers: 0.039 is 40894.46 units, 0.004 is 4194.30 and the makeup
    // gain's bound 0x43800001 is 256 + 2^-15, 32 units above 2^28.
    const std::tuple<const char*, Controls, int32_t> cases[] = {
        {"Gain", {{"Gain", 0}}, 1 << 20},
        {"Gain", {{"Gain", "200"}}, 10 << 20},
        {"Gain", {{"Gain", INT32_MIN}}, 0},
        {boost, {{boost, 200}}, 8 << 20},
        {boost, {{boost, INT32_MAX}}, 8 << 20},
        {boost, {{boost, -300}}, 40894},
        {makeup, {{makeup, 600}}, (1 << 28) + 32},
        {makeup, {{makeup, -600}}, 4194},
        {lowMakeup, {{lowMakeup, -600}}, 4194},
        {midMakeup, {{midMakeup, 600}}, (1 << 28) + 32},
        {boost, {{boost, 0}, {"EFX:Orvix-MBHL Boost Float", "12.5x"}}, 25 << 19},
        {"Gain", {{"Gain Float", "loud"}}, 0},
    };
    for (const auto& [name, controls, expected] : cases) {
        int32_t word = -1;
        intel::SetDbValue(name, MapOf(controls), &word, 10.0F, 12, true);
        EXPECT_EQ(word, expected) << controls.back().name << " = " << controls.back().GetString();
    }
}

template <typename Exception, typename Converters>
void ExpectUnusableControlsToBeReported() {
    const QORDspControlMap map = MapOf({{"Switch", "enabled"}, {"Two", 2}});
    int16_t half = 7;
    int32_t word = 7;
    const std::pair<std::function<void(bool)>, const char*> cases[] = {
        {[&](bool must) { Converters::SetDbValue("A", map, &half, 10, 1, must); }, "A - Can't find db value."},
        {[&](bool must) { Converters::SetDbValue("A", map, &word, 10, 1, must); }, "A - Can't find db value."},
        {[&](bool must) { Converters::SetPercentValue("A", map, &half, 1, 100, must); }, "A - Can't find int value."},
        {[&](bool must) { Converters::SetPercentValue32("A", map, &word, 1, 100, must); }, "A - Can't find int value."},
        {[&](bool must) { Converters::SetIntegerValue("switch", map, &word, must); },
         "switch - Can't find integer value."},
        {[&](bool must) { Converters::SetBoolValue("A", map, &word, must); }, "A - Can't find bool control: A"},
        {[&](bool must) { Converters::SetBoolValue("Switch", map, &word, must); },
         "Switch - Illegal bool value: Switch = enabled"},
        {[&](bool must) { Converters::SetBoolValue("Two", map, &word, must); }, "Two - Illegal bool value: Two = 2"},
    };
    for (const auto& [convert, message] : cases) {
        convert(false);
        try {
            convert(true);
            ADD_FAILURE() << "not thrown: " << message;
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    EXPECT_EQ(half, 7);
    EXPECT_EQ(word, 7);
}

TEST(DspConverters, AnUnusableControlLeavesItsFieldAndThrowsOnlyWhenRequired) {
    ExpectUnusableControlsToBeReported<amd::PlatformException, amd::Converters>();
    ExpectUnusableControlsToBeReported<intel::IntelException, intel::Converters>();
}

}  // namespace
}  // namespace test
