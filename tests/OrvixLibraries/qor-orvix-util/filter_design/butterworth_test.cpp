#include "qor-orvix-util/filter_design/butterworth.h"

#include <gtest/gtest.h>

#include <vector>

#include "OrvixLibraries/qor-orvix-util/filter_design/fixed_response.h"
#include "qor-orvix-util/filter_design/records.h"

namespace {

using test::Biquad;
using test::kCornerDb;
using Words = std::vector<int32_t>;

constexpr int32_t kUnwritten = 0x5A5A5A5A;
constexpr size_t kSectionWords = 6;

/// Designs with a dirty, misaligned scratch area of exactly the stated size, and answers the words that were written.
Words Design(float hz, int32_t order, uint32_t rate, int32_t kind, int32_t expectedResult = kDesignOk) {
    std::vector<uint8_t> scratch(1 + ButterworthScratchBytes(std::max(order, 0)), 0xFF);
    Words words(32, kUnwritten);
    EXPECT_EQ(DesignButterworthFixedPoint(hz, order, rate, kind, words.data(), &scratch[1]), expectedResult) << hz;
    words.erase(std::find(words.begin(), words.end(), kUnwritten), words.end());
    return words;
}

std::vector<Biquad> SectionsOf(const Words& words) {
    std::vector<Biquad> sections;
    for (size_t at = 0; at + kSectionWords < words.size(); at += kSectionWords) {
        sections.emplace_back(&words[at]);
    }
    return sections;
}

double GainDb(const Words& words, double hz, double rate) {
    double db = 20 * std::log10(test::FromWord(words.back(), words[words.size() - 2]));
    for (const Biquad& section : SectionsOf(words)) {
        db += section.GainDb(hz, rate);
    }
    return db;
}

/// A float feedback term near 2 moves in steps of 1.2e-7, which shifts a corner of w radians by up to that / w^2.
double CornerToleranceDb(double hz, int order) {
    return 0.002 + order * 40.0 / (hz * hz);
}

TEST(Butterworth, TheHighPassIsStableAndThreeDbDownAtEveryCornerOfItsControl) {
    for (const uint32_t rate : {44100U, 48000U}) {
        for (int32_t order = 1; order <= 6; ++order) {
            for (int hz = 20; hz <= 600; hz += hz < 60 ? 1 : 12) {
                SCOPED_TRACE(testing::Message() << hz << " Hz, order " << order << ", rate " << rate);
                const Words words = Design(hz, order, rate, kButterworthHighPass);
                ASSERT_EQ(words.size(), kSectionWords * ((order + 1) / 2) + 2);
                for (const Biquad& section : SectionsOf(words)) {
                    ASSERT_TRUE(section.IsStable());
                }
                ASSERT_NEAR(GainDb(words, hz, rate), kCornerDb, CornerToleranceDb(hz, order));
                ASSERT_NEAR(GainDb(words, rate / 2.0, rate), 0.0, 0.001);
            }
        }
    }
}

TEST(Butterworth, FallsBySixDbAnOctaveForEachOrder) {
    for (int32_t order = 1; order <= 6; ++order) {
        const double expected = -10 * std::log10(1 + std::pow(4.0, order));
        EXPECT_NEAR(GainDb(Design(400, order, 48000, kButterworthHighPass), 200, 48000), expected, 0.05) << order;
        EXPECT_NEAR(GainDb(Design(400, order, 48000, kButterworthLowPass), 800, 48000), expected, 0.05) << order;
    }
}

TEST(Butterworth, EverySectionUsesTheWholeRangeAndCannotOverflowIt) {
    std::vector<double> signal(20000);
    signal[0] = 1;
    for (const Biquad& s : SectionsOf(Design(300, 5, 48000, kButterworthHighPass))) {
        double s1 = 0, s2 = 0, norms[3] = {};
        for (double& x : signal) {
            const double y = s.b0 * x + s1;
            s1 = s.c1 * y + s.b1 * x + s2;
            s2 = s.c2 * y + s.b2 * x;
            x = y;
            norms[0] += std::abs(y);
            norms[1] += std::abs(s1);
            norms[2] += std::abs(s2);
        }
        EXPECT_NEAR(std::max({norms[0], norms[1], norms[2]}), 1.0, 1e-3);
    }
}

TEST(Butterworth, WritesNothingForOrderZeroOrARefusedDesign) {
    EXPECT_TRUE(Design(60, 0, 48000, kButterworthHighPass).empty());
    for (const float hz : {24000.0F, 0.0F, -100.0F, NAN, 0.01F, 1e-30F}) {
        EXPECT_TRUE(Design(hz, 2, 48000, kButterworthLowPass, kDesignRefused).empty());
    }
    EXPECT_TRUE(Design(0.01F, 4, 48000, kButterworthHighPass, kDesignRefused).empty());
    EXPECT_TRUE(Design(100, 2, 48000, 2, kDesignRefused).empty());
    EXPECT_TRUE(Design(100, -3, 48000, kButterworthHighPass, kDesignRefused).empty());
    EXPECT_FALSE(DesignHighPassRecord(100, 7, 48000));
    EXPECT_FALSE(DesignCrossoverRecord(0, 2000, 48000));
    EXPECT_FALSE(DesignCrossoverRecord(300, 24000, 48000));

    EXPECT_EQ(Design(23999, 2, 48000, kButterworthHighPass).size(), 8U);
}

TEST(Butterworth, CrossoversAreStableAndMeetThreeDbDown) {
    for (const uint32_t rate : {44100U, 48000U}) {
        for (int hz = 40; hz <= 10000; hz += hz < 1200 ? 1 : 20) {
            const OrvixCrossoverRecord record = DesignCrossoverRecord(hz, 2000, rate).value();
            const Biquad low(record.lowPass1);
            const Biquad high(record.highPass1);
            ASSERT_TRUE(low.IsStable() && high.IsStable()) << hz;
            ASSERT_NEAR(low.GainDb(hz, rate), kCornerDb, CornerToleranceDb(hz, 2)) << hz;
            ASSERT_NEAR(high.GainDb(hz, rate), kCornerDb, CornerToleranceDb(hz, 2)) << hz;
            ASSERT_LT(low.GainDb(2 * hz, rate), high.GainDb(2 * hz, rate) - 10) << hz;
            ASSERT_NEAR(Biquad(record.highPass2).GainDb(2000, rate), kCornerDb, 0.002);
        }
    }
}

// At 10000 Hz and 48 kHz no low-pass coefficient reaches 0.5, yet the section keeps its sign bit: the firmware reads
// every crossover word with at least one integer bit. Figures from the analogue prototype, prewarped, in double.
TEST(Butterworth, ACrossoverSectionKeepsOneIntegerBitHoweverSmallItsCoefficients) {
    Words words(kCrossoverWords);
    ASSERT_EQ(DesignCrossoverFilters(10000, 48000, words.data()), kDesignOk);
    const double lowPass[] = {0.2201947, 0.4403894, 0.2201947, 0.3075664, -0.1883452};
    const double highPass[] = {0.3739779, -0.7479558, 0.3739779, 0.3075664, -0.1883452};
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[6], 1);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(words[1 + k], std::ldexp(lowPass[k], 31), 400) << k;
        EXPECT_NEAR(words[7 + k], std::ldexp(highPass[k], 31), 400) << k;
    }
}

// Firmware gets these words, so no compiler, math library or tidying may move their last bit.
TEST(Butterworth, TheWordsAreExact) {
    EXPECT_EQ(Design(100, 2, 48000, kButterworthHighPass),
              (Words{2, 440349984, -880699968, 440349984, 2127607168, -1054047616, 3, 1297035776}));
    EXPECT_EQ(Design(60, 5, 44100, kButterworthHighPass),
              (Words{1,           1073742592,  -1073742592, 0,           2129203840,  0,         2,
                     637059328,   -1274118656, 637059328,   2141747456,  -1068083968, 2,         1019355200,
                     -2038710400, 1019355200,  2132656128,  -1058992256, 3,           1880125568}));
    Words crossover(kCrossoverWords);
    DesignCrossoverFilters(300, 48000, crossover.data());
    EXPECT_EQ(crossover, (Words{2, 402728, 805456, 402728, 2087866880, -1015736064, 2, 1044336192, -2088672384,
                                1044336192, 2087866880, -1015736064}));
}

}  // namespace
