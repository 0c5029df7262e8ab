#include "common/settings/QORUIStateControlTable.h"

#include <gtest/gtest.h>

#include <set>

#include "support/machine/SimulatedEndpoint.h"

namespace test {
namespace {

TEST(QORUIStateControlTableTest, AControlTakesTheKeyOfTheFirstRowThatOccursInItsName) {
    const std::pair<std::wstring, uint32_t> cases[] = {
        {L"EFX:Orvix-GEQ Enable", 115},         {L"EFX:Orvix-GEQ Band3 Gain", 128}, {L"EFX:Orvix-DE Level", 122},
        {L"EFX:Orvix-PEREQ Hearing Test", 136}, {L"Hearing Test GEQ Band9", 134},   {L"LastSetMode", 138},
    };
    for (const auto& [name, pid] : cases) {
        const std::wstring* key = QORUIStateControlTable::FindPropertyKey(name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_EQ(*key, ProductKeyText(pid));
    }
    EXPECT_EQ(QORUIStateControlTable::FindPropertyKey(L"EFX:Orvix-geq enable"), nullptr);
}

TEST(QORUIStateControlTableTest, EveryRowIsReachableAndHasAKeyOfItsOwn) {
    std::set<std::wstring> reached;
    for (const std::wstring& name : QORUIStateControlTable::controlNames) {
        reached.insert(*QORUIStateControlTable::FindPropertyKey(name));
    }
    std::set<std::wstring> expected = {ProductKeyText(138)};
    for (uint32_t pid = 115; pid <= 136; ++pid) {
        expected.insert(ProductKeyText(pid));
    }
    EXPECT_EQ(reached, expected);
}

}  // namespace
}  // namespace test
