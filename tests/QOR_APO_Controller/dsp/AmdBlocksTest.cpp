#include "QOR_APO_Controller/dsp/amd/AmdBlocks.h"

#include "QOR_APO_Controller/dsp/BlockChecks.h"
#include "qor-orvix-util/filter_design/butterworth.h"

namespace test {
namespace {

const char* const kVolume = "EFX:Orvix-Master Volume";
const char* const kLowCross = "EFX:Orvix-MBHL Custom Low Cross";
const char* const kMidCross = "EFX:Orvix-MBHL Custom Mid Cross";

TEST(AmdBlocks, OutputFields) {
    const auto start = ReadRecord<AmdSettings>(Patched(DspBytes(208), {{12, 8388607}, {20, 31}}));
    ExpectFills(start, [](const auto& map, auto& block) { EXPECT_TRUE(SetOutputControls(map, block)); },
                {
                    {{}, {}},
                    {{{"Orvix-Output Device", 1}}, {{0, 1}}},
                    {{{kVolume, -60}}, {{12, kMinus6DbQ23}}},
                    {{{kVolume, 0}}, {}},
                    {{{kVolume, 1000}}, {{12, 1000}}},
                    {{{kVolume, 9000000}}, {}},
                    {{{"EFX:Orvix-Bypass Gain", -18000}}, {{16, -18000}}},
                    {{{"EFX:Orvix-Bypass Gain", 18000}}, {{16, 18000}}},
                    {{{"EFX:Orvix-Bypass Enable", "Enabled"}}, {{8, 1}}},
                });
    // The reserved word is written 0 whatever the DSP answered.
    ExpectFills(ReadRecord<AmdSettings>(Patched(BytesOf(start), {{4, 5}})),
                [](const auto& map, auto& block) { EXPECT_TRUE(SetOutputControls(map, block)); }, {{{}, {{4, 0}}}});
    AmdSettings settings{};
    EXPECT_FALSE(SetOutputControls(MapOf({{"EFX:Orvix-Bypass Gain", 18001}}), settings));
    EXPECT_FALSE(SetOutputControls(MapOf({{"EFX:Orvix-Bypass Gain", -18001}}), settings));
    EXPECT_FALSE(SetOutputControls(MapOf({{kVolume, INT32_MIN}}), settings));
}

TEST(AmdBlocks, TheAnticlipLevelCountsWholeUnits) {
    ExpectFills(AmdSettings{}, SetMbhlControls,
                {{{{"EFX:Orvix-MBHL Anticlip Level", 20}, {"EFX:Orvix-MBHL Distortion Preventable", 1}},
                  {Half(36, 20480), {108, 1}}}});
}

TEST(AmdBlocks, ABoostAsTheDspAnsweredItIsKeptFrom4089) {
    for (const auto& [boost, kept] : {std::pair(4089, true), {4088, false}, {0x800000, true}, {0x800001, false}}) {
        const auto read = ReadRecord<AmdSettings>(Patched(BytesOf(AmdSettings{}), {{72, boost}}));
        ExpectFills(read, SetMbhlControls, {{{}, kept ? Fields{} : Fields{{72, 0x100000}}}});
    }
}

TEST(AmdBlocks, ACrossoverWithoutADesignStaysAsItWasRead) {
    const auto designed = [](float frequency, size_t offset) {
        int32_t words[12];
        DesignCrossoverFilters(frequency, 48000, words);
        Fields fields;
        for (const int32_t word : words) {
            fields.push_back({offset + 4 * fields.size(), word});
        }
        return fields;
    };
    ExpectFills(ReadRecord<AmdSettings>(DspBytes(208, 7)), SetCustomCrossovers,
                {
                    {{{kLowCross, 300}}, {}},
                    {{{kMidCross, 2000}}, {}},
                    {{{kLowCross, 300}, {kMidCross, 24000}}, designed(300, 112)},
                    {{{kLowCross, 0}, {kMidCross, 2000}}, designed(2000, 160)},
                    {{{kLowCross, -300}, {kMidCross, 0}}, {}},
                });
}

}  // namespace
}  // namespace test
