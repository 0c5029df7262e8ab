#include "common/settings/QORUIStateControlTable.h"

#include <gtest/gtest.h>

#include "support/machine/SimulatedEndpoint.h"

namespace test {
namespace {

TEST(QORUIStateControlTableTest, AControlTakesTheKeyOfTheFirstRowThatOccursInItsName) {
    const std::pair<std::wstring, uint32_t> cases[] = {
        {L"EFX:Orvix-GEQ Enable", 115},         {L"EFX:Orvix-GEQ Band3 Gain", 128}, {L"EFX:Orvix-DE Level", 122},
        {L"EFX:Orvix-PEREQ Hearing Test", 136}, {L"Hearing Test GEQ Band9", 134},   {L"LastSetMode", 138},
    };
    for (const auto& [name, pid] : cases) {
        const std::optional<size_t> row = QORUIStateControlTable::FindRow(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(QORUIStateControlTable::propertyKeys[*row], ProductKeyText(pid));
    }
    EXPECT_FALSE(QORUIStateControlTable::FindRow(L"EFX:Orvix-geq enable"));
}

// Saved state is looked for under these ids, and applied again in this order.
TEST(QORUIStateControlTableTest, EveryRowIsReachableAndKeepsItsKey) {
    constexpr uint32_t kPids[QORUIStateControlTable::kRowCount] = {115, 125, 126, 127, 128, 129, 130, 131,
                                                                   132, 133, 134, 116, 117, 118, 119, 120,
                                                                   121, 122, 123, 124, 138, 135, 136};
    for (size_t row = 0; row < std::size(kPids); ++row) {
        EXPECT_EQ(QORUIStateControlTable::FindRow(QORUIStateControlTable::controlNames[row]), row);
        EXPECT_EQ(QORUIStateControlTable::propertyKeys[row], ProductKeyText(kPids[row]));
    }
}

}  // namespace
}  // namespace test
