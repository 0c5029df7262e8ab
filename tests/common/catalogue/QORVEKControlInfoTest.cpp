/*
 * Checks how a control record of the processing library is turned into a QORVEKControlInfo by its
 * two fill methods. Both copy name, range, scale type and value names; they differ in the divisor,
 * which one takes from the record and the other derives from the scale type. A single object is
 * filled again and again, so anything left over from the record before would show.
 */
#include "common/catalogue/QORVEKControlInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(QORVEKControlInfo, StartsWithoutAScaleAndEachRecordReplacesAllOfIt) {
    using Names = std::vector<std::string>;
    const auto fields = [](const QORVEKControlInfo& c) {
        return std::tuple(c.name, c.min, c.max, static_cast<uint32_t>(c.scale), c.divisor, c.valueNames.names);
    };
    QORVEKControlInfo info;
    EXPECT_EQ(fields(info), std::tuple("", 0, 0, 6u, 1.0f, Names{}));

    const char* const names[] = {"Off", "On"};
    // The scales 7.5 and 55 fit neither type, which makes the two methods distinguishable: copied
    // they stay 7.5 and 55, derived they become 1 for type 1 and 100 for type 2.
    const QORTechControlDesc enumerated = {.name = "Mode",
                                           .min = -1,
                                           .max = 1,
                                           .count = 2,
                                           .valueNames = names,
                                           .scaleType = QORControlScale{1},
                                           .scale = 7.5f};
    // A count without an array gives no names.
    const QORTechControlDesc by100 = {.name = "Level",
                                      .min = 0,
                                      .max = 100,
                                      .count = 3,
                                      .valueNames = nullptr,
                                      .scaleType = QORControlScale{2},
                                      .scale = 55.0f};
    const struct {
        void (QORVEKControlInfo::*fill)(const QORTechControlDesc&);
        const QORTechControlDesc& record;
        std::tuple<const char*, int, int, uint32_t, float, Names> expected;
    } cases[] = {
        {&QORVEKControlInfo::FillFromDescriptor, enumerated, {"Mode", -1, 1, 1u, 7.5f, Names{"Off", "On"}}},
        {&QORVEKControlInfo::FillFromDescriptor, by100, {"Level", 0, 100, 2u, 55.0f, Names{}}},
        {&QORVEKControlInfo::FillFromDescriptorFixedDivisor, enumerated, {"Mode", -1, 1, 1u, 1.0f, Names{"Off", "On"}}},
        {&QORVEKControlInfo::FillFromDescriptorFixedDivisor, by100, {"Level", 0, 100, 2u, 100.0f, Names{}}},
    };
    // The rows alternate between a record with names and one without, so Off and On have to vanish
    // again each time. The pointer difference prints the index of a failing row.
    for (const auto& row : cases) {
        (info.*row.fill)(row.record);
        EXPECT_EQ(fields(info), row.expected) << &row - cases;
    }
}

}  // namespace
