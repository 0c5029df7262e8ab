/*
 * Checks the typed values and the text conversions they share against literal expectations. The
 * types pass through one helper that compares type name, both text widths, raw bytes, clone and
 * null comparison, so a further type takes one more row. The other tests cover where the rules
 * differ: empty text, equality across types, rounding, and NULs inside a text.
 */
#include "common/values/QORAnyVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/values/TextConversions.h"

namespace {

using Bytes = std::vector<uint8_t>;

// `bytes` must not be empty: with a size of 0, `size - 1` below would wrap to 4294967295 and
// announce a buffer that is not there.
void ExpectValue(const QORAnyVal& value, const std::string& typeName, const std::string& text, const Bytes& bytes) {
    SCOPED_TRACE(typeName);
    EXPECT_EQ(value.GetTypeName(), typeName);
    EXPECT_EQ(value.GetTypeNameW(), NarrowToWide(typeName));

    std::string narrow;
    std::wstring wide;
    EXPECT_TRUE(value.ToString(narrow) && value.ToWString(wide));
    EXPECT_EQ(narrow, text);
    EXPECT_EQ(wide, std::wstring(text.begin(), text.end()));

    // The 0xEE filling shows that a buffer one byte short is left untouched, not filled in part.
    Bytes buffer(bytes.size(), 0xEE);
    const auto size = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(value.GetValue(buffer.data(), size - 1), 0u);
    EXPECT_EQ(buffer, Bytes(size, 0xEE));
    EXPECT_EQ(value.GetValue(buffer.data(), size), value.GetSize());
    EXPECT_EQ(buffer, bytes);

    EXPECT_TRUE(value.Equals(value.Clone().get()));
    EXPECT_FALSE(value.Equals(nullptr));
}

TEST(QORAnyVal, EachTypeHasItsTextAndBytes) {
    const Bytes bytes = {0x00, 0xAB, 0x7F};
    ExpectValue(QORAnyValLong(-2), "Long", "-2", {0xFE, 0xFF, 0xFF, 0xFF});
    // 258 is 0x0102 and comes out low byte first.
    ExpectValue(QORAnyValInt(258), "Int", "258", {2, 1, 0, 0});
    ExpectValue(QORAnyValShort(-1), "Short", "-1", {0xFF, 0xFF});
    ExpectValue(QORAnyValFloat(0.1f), "Float", "0.1", {0xCD, 0xCC, 0xCC, 0x3D});
    // A float's text stops before its rounding error shows: 0.1f is about 0.1000000015 yet prints
    // as 0.1, while the double below prints 17 significant digits.
    ExpectValue(QORAnyValFloat(0.12345678f), "Float", "0.12345678", {0xE9, 0xD6, 0xFC, 0x3D});
    ExpectValue(QORAnyValDouble(0.1), "Double", "0.10000000000000001",
                {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F});
    // The text is normalized to 1, but the stored byte stays 2.
    ExpectValue(QORAnyValBool(2), "Bool", "1", {2});
    ExpectValue(QORAnyValBool(0), "Bool", "0", {0});
    ExpectValue(QORAnyValAString("ab"), "ASCII String", "ab", {'a', 'b'});
    ExpectValue(QORAnyValWString(L"ab"), "Wide String", "ab", {'a', 0, 'b', 0});
    ExpectValue(QORAnyValBinaryC(bytes.data(), 3), "Byte Array Signed", "00AB7F", bytes);
    ExpectValue(QORAnyValBinaryUC(bytes.data(), 3), "Byte Array Unsigned", "00AB7F", bytes);
}

TEST(QORAnyVal, EmptyTextConvertsToItsOwnWidthOnly) {
    std::string narrow;
    std::wstring wide;
    EXPECT_TRUE(QORAnyValAString("").ToString(narrow));
    EXPECT_FALSE(QORAnyValAString("").ToWString(wide));
    EXPECT_TRUE(QORAnyValWString(L"").ToWString(wide));
    EXPECT_FALSE(QORAnyValWString(L"").ToString(narrow));
}

TEST(QORAnyVal, EqualityNeedsTheSameType) {
    const auto equals = [](const QORAnyVal& left, const QORAnyVal& right) { return left.Equals(&right); };
    EXPECT_FALSE(equals(QORAnyValLong(5), QORAnyValInt(5)));
    EXPECT_FALSE(equals(QORAnyValLong(5), QORAnyValLong(6)));
    // Floating-point values compare as numbers, not as bytes: NaN differs from itself, and the two
    // zeros are equal although their sign bits differ.
    EXPECT_FALSE(equals(QORAnyValFloat(NAN), QORAnyValFloat(NAN)));
    EXPECT_TRUE(equals(QORAnyValDouble(0.0), QORAnyValDouble(-0.0)));
    // The explicit length keeps the NUL and the "c" in the string. The order of the operands then
    // matters, as the two expectations show.
    const QORAnyValAString withNul(std::string("ab\0c", 4));
    EXPECT_TRUE(equals(QORAnyValAString("ab"), withNul));
    EXPECT_FALSE(equals(withNul, QORAnyValAString("ab")));
}

TEST(TextConversions, FixedNotationKeepsOneFractionDigit) {
    const std::pair<double, const char*> cases[] = {
        {0, "0.0"},    {100, "100.0"},       {-0.25, "-0.25"},     {0.004, "0.004"},
        {4e-9, "0.0"}, {5e-8, "0.00000005"}, {0.999999999, "1.0"}, {12.345678912, "12.34567891"},
    };
    std::string text;
    std::wstring wide;
    for (const auto& [value, expected] : cases) {
        EXPECT_TRUE(DoubleToString(text, value, 8) && DoubleToWString(wide, value, 8));
        EXPECT_EQ(text, expected);
        EXPECT_EQ(wide, NarrowToWide(expected));
    }
    // This number has 309 digits before the point, far more than a small fixed buffer holds.
    EXPECT_TRUE(DoubleToString(text, std::numeric_limits<double>::lowest(), 17));
    EXPECT_TRUE(DoubleToString(text, 99.6, 0));
    // The refused infinity leaves the output alone, so `text` still holds the result for 99.6,
    // rounded to 100 and given its ".0".
    EXPECT_FALSE(DoubleToString(text, INFINITY, 8));
    EXPECT_EQ(text, "100.0");
}

TEST(TextConversions, TextEndsAtANulAndIsEmptyWhenUnconvertible) {
    EXPECT_EQ(NarrowToWide(std::string("ab\0c", 4)), L"ab");
    EXPECT_EQ(WideToNarrow(std::wstring(L"ab\0c", 4)), "ab");
    EXPECT_EQ(WideToNarrow(L"a\x4E2D"), "");
    std::string narrow = "old";
    // One character without a narrow counterpart empties the whole result, and the old content
    // goes too.
    EXPECT_FALSE(WideCStrToNarrow(L"a\x4E2D", narrow));
    EXPECT_EQ(narrow, "");
}

}  // namespace
