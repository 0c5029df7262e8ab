/*
 * Checks the table that links control names to the property keys under which their state is kept.
 * FindRow takes a control's full name and answers with the row whose short name occurs in it; that
 * row number then indexes both the names and the keys. As the first match wins, the order of the
 * rows is part of the behaviour, and the second test pins it down row by row.
 */
#include "common/settings/QORUIStateControlTable.h"

#include <gtest/gtest.h>

#include "support/machine/SimulatedEndpoint.h"

namespace test {
namespace {

TEST(QORUIStateControlTableTest, AControlTakesTheKeyOfTheFirstRowThatOccursInItsName) {
    // The fifth name contains both GEQ Band9, row 10, and Hearing Test, row 22. The earlier row
    // wins, hence 134 and not 136.
    const std::pair<std::wstring, uint32_t> cases[] = {
        {L"EFX:Orvix-GEQ Enable", 115},         {L"EFX:Orvix-GEQ Band3 Gain", 128}, {L"EFX:Orvix-DE Level", 122},
        {L"EFX:Orvix-PEREQ Hearing Test", 136}, {L"Hearing Test GEQ Band9", 134},   {L"LastSetMode", 138},
    };
    for (const auto& [name, pid] : cases) {
        const std::optional<size_t> row = QORUIStateControlTable::FindRow(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(QORUIStateControlTable::propertyKeys[*row], ProductKeyText(pid));
    }
    // Upper and lower case count here.
    EXPECT_FALSE(QORUIStateControlTable::FindRow(L"EFX:Orvix-geq enable"));
}

// Saved state is looked for under these names and ids, and applied again in this order.
TEST(QORUIStateControlTableTest, HoldsItsRowsInOrder) {
    const std::pair<const wchar_t*, uint32_t> kRows[] = {
        {L"GEQ Enable", 115},       {L"GEQ Band0", 125},  {L"GEQ Band1", 126},    {L"GEQ Band2", 127},
        {L"GEQ Band3", 128},        {L"GEQ Band4", 129},  {L"GEQ Band5", 130},    {L"GEQ Band6", 131},
        {L"GEQ Band7", 132},        {L"GEQ Band8", 133},  {L"GEQ Band9", 134},    {L"Treble Enable", 116},
        {L"SUBLM Enable", 117},     {L"DE Enable", 118},  {L"LC Enable", 119},    {L"Treble Level", 120},
        {L"SUBLM Bass Level", 121}, {L"DE Level", 122},   {L"LC Loudness", 123},  {L"Stereo Mode", 124},
        {L"LastSetMode", 138},      {L"PEREQ MODE", 135}, {L"Hearing Test", 136},
    };
    static_assert(std::size(kRows) == QORUIStateControlTable::kRowCount);
    for (size_t row = 0; row < std::size(kRows); ++row) {
        const auto& [name, pid] = kRows[row];
        EXPECT_EQ(QORUIStateControlTable::controlNames[row], name) << row;
        EXPECT_EQ(QORUIStateControlTable::propertyKeys[row], ProductKeyText(pid)) << row;
        // Also proves that no row is hidden by an earlier one whose name is part of its own.
        EXPECT_EQ(QORUIStateControlTable::FindRow(name), row) << row;
    }
}

}  // namespace
}  // namespace test
