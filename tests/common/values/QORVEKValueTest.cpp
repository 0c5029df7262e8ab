/*
 * Checks how a control's value is read as a number and as text, and how lists of controls are
 * looked up, copied and merged. Expected lists are written as the text that ControlTexts makes, so
 * the order of the controls is checked along with their values.
 */
#include "common/values/QORVEKValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "common/values/ControlTexts.h"
#include "common/values/QORVEKValueList.h"

namespace {

using test::ControlTexts;

TEST(QORVEKValue, ReadsTheLeadingNumberOfAText) {
    // -1 stands for a text without a leading number, so it cannot be told from a real -1. An
    // exponent counts only when the text has a point: "1e3" gives 1, but "1e3." gives 1000.
    // Numbers out of range end at the nearest int32_t limit, also when the digits or the exponent
    // are very long.
    const std::pair<std::string, int32_t> cases[] = {
        {"Enabled", 1},
        {"Disabled", 0},
        {"enabled", -1},
        {"EnabledX", -1},
        {"XEnabled", -1},
        {"Enabled ", -1},
        {"DisabledX", -1},
        {"xDisabled", -1},
        {"Disabled ", -1},
        {"", -1},
        {"-", -1},
        {" 5", -1},
        {"+5", -1},
        {".5", -1},
        {"5kHz", 5},
        {"-12", -12},
        {"7.9", 7},
        {"-0.5", 0},
        {"1.5e2", 150},
        {"1e3", 1},
        {"1e3.", 1000},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"3000000000.5", INT32_MAX},
        {"-1.0e999", INT32_MIN},
        {"1.0e-999", 0},
        {"0." + std::string(400, '0') + "1", 0},
        {"1" + std::string(400, '0') + ".0e-5", INT32_MAX},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(QORVEKValue("A", text).GetInt(), expected) << text;
    }
}

TEST(QORVEKValue, NumbersReadAndPrintTheSameInALocaleWithADecimalComma) {
    // The names of a German locale on Windows and on Linux.
    const char* const locale = std::setlocale(LC_ALL, "German_Germany.1252") != nullptr
                                   ? "German_Germany.1252"
                                   : std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (locale == nullptr) {
        GTEST_SKIP() << "No German locale here";
    }
    // Without a decimal comma in force the test would pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const int32_t number = QORVEKValue("A", "1.5e2").GetInt();
    std::string text;
    QORAnyValFloat(-0.25f).ToString(text);
    // The locale belongs to the whole process, so it is set back before the results are compared
    // and before other tests run.
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(number, 150);
    EXPECT_EQ(text, "-0.25");
}

TEST(QORVEKValue, OnlyIntegersAndFloatsAreNumbers) {
    const auto numberOf = [](const QORAnyVal& held) {
        QORVEKValue control;
        control.value = held.Clone();
        return control.GetInt();
    };
    EXPECT_EQ(numberOf(QORAnyValInt(5)), 5);
    EXPECT_EQ(numberOf(QORAnyValFloat(-7.9f)), -7);
    // Floats lose their fraction toward zero and are clamped to the int32_t range; NaN has no
    // nearest limit and gives 0.
    EXPECT_EQ(numberOf(QORAnyValFloat(1e30f)), INT32_MAX);
    EXPECT_EQ(numberOf(QORAnyValFloat(NAN)), 0);
    EXPECT_EQ(numberOf(QORAnyValShort(5)), -1);
    EXPECT_EQ(numberOf(QORAnyValDouble(5)), -1);
    EXPECT_EQ(QORVEKValue().GetInt(), -1);
}

TEST(QORVEKValue, NamesAndTexts) {
    // Only the part up to the first colon is dropped.
    EXPECT_EQ(QORVEKValue("A:B:C", 0).GetShortName(), "B:C");
    EXPECT_EQ(QORVEKValue("SFX:", 0).GetShortName(), "");
    EXPECT_EQ(QORVEKValue("Plain", 0).GetShortName(), "Plain");

    QORVEKValue control("A", 5);
    // An empty text does not replace the value: the 5 stays, and as a number it equals the text
    // "5".
    control.SetWString(L"");
    EXPECT_TRUE(control.Equals({"A", "5"}));
    EXPECT_FALSE(control.Equals({"a", "5"}));
    EXPECT_FALSE(control.Equals({"A", "6"}));
    // A control that holds no value differs from one with an empty text.
    EXPECT_FALSE(QORVEKValue().ValueEquals(""));
    EXPECT_FALSE(QORVEKValue("A", "55").ValueEquals("5"));
    EXPECT_FALSE(QORVEKValue("A", "5").ValueEquals("55"));
    EXPECT_FALSE(QORVEKValue("A", "5").Equals({"A", "55"}));
}

TEST(QORVEKValueList, KeepsOrderAndAddressesAndCopiesDeeply) {
    // The second "Z" overwrites the first one's value but keeps its place, hence "Z=4 A=2 M=3"
    // below.
    QORVEKValueList list = {{"Z", 1}, {"A", 2}, {"M", 3}, {"Z", 4}};
    const QORVEKValueList copy = list;
    // Callers may hold on to this pointer: a hundred insertions must not move the control. The 9
    // written through it must not reach the copy.
    QORVEKValue* const first = list.Find("Z");
    for (int i = 0; i < 100; ++i) {
        list[std::to_string(i)].SetInt(i);
    }
    first->SetInt(9);

    EXPECT_EQ(list.Find("Z"), first);
    EXPECT_EQ(list.Find("z"), nullptr);
    EXPECT_EQ(list.Find("42")->name, "42");
    list.Clear();
    EXPECT_EQ(ControlTexts(copy), "Z=4 A=2 M=3");
    EXPECT_EQ(copy.Find("M")->GetInt(), 3);
}

TEST(QORVEKValueList, MergesByMode) {
    // From A=1 B=2, merged with C=4 B=3: 0 replaces the list, 1 updates and appends, 2 only
    // updates, 3 only appends, 4 removes the common names. 5 and 7 act like 0.
    const std::pair<uint32_t, const char*> cases[] = {{0, "C=4 B=3"},     {1, "A=1 B=3 C=4"}, {2, "A=1 B=3"},
                                                      {3, "A=1 B=2 C=4"}, {4, "A=1"},         {5, "C=4 B=3"},
                                                      {7, "C=4 B=3"}};
    for (const auto& [mode, expected] : cases) {
        QORVEKValueList list = {{"A", 1}, {"B", 2}};
        list.Merge({{"C", 4}, {"B", 3}}, mode);
        EXPECT_EQ(ControlTexts(list), expected) << mode;
        // Source and target are the same list here, so a merge that emptied the target first would
        // lose everything. Only removal ends empty, since every name is common.
        list.Merge(list, mode);
        EXPECT_EQ(ControlTexts(list), mode == QORVEKValueList::kRemoveCommon ? "" : expected) << mode;
    }
}

TEST(QORVEKNameList, RemovesTheFirstOccurrenceOnly) {
    QORVEKNameList list = {{"A", "B", "A"}};
    list.Remove("A");
    list.Remove("b");
    EXPECT_EQ(list.names, (std::vector<std::string>{"B", "A"}));
}

}  // namespace
