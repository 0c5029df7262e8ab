/*
 * Checks what single controls of a mode report and which integers, texts and floats they accept.
 * Results are read back through the same object, through a newly opened endpoint, or from the
 * stored property that the APOs find, which tells shown, saved and applied values apart. The tests
 * of setters make several calls on one installed mode, so the order of their steps matters.
 */
#include <limits>

#include "QOR_APO_Controller/ControllerTest.h"

namespace test {
namespace {

using ControlTest = ControllerTest;

TEST_F(ControlTest, TakesItsRangeAndScaleFromTheCatalogue) {
    const Mode mode = CurrentMode(Install({Music().With({{L"EFX:Unlisted", L"7"}})}));
    const struct {
        const wchar_t* name;
        QOR_VEK_SCALE scale;
        LONG minimum, maximum, value;
        // The value after scaling: 30 becomes 3.0 on the custom scale and 50 becomes 0.5 by
        // hundreds, while the others keep their number.
        float real;
    } cases[] = {
        {kBand2, QOR_VEK_SCALE_CUSTOM, -150, 150, 30, 3.0F},   {kTrebleLevel, QOR_VEK_SCALE_BY100, 0, 100, 50, 0.5F},
        {kLoudness, QOR_VEK_SCALE_NONE, -40, 0, -16, -16.0F},  {kStereoMode, QOR_VEK_SCALE_ENUM, 0, 4, 1, 1.0F},
        {L"EFX:Unlisted", QOR_VEK_SCALE_COUNT, 0, 0, 7, 7.0F},
    };
    for (const auto& [name, scale, minimum, maximum, value, real] : cases) {
        const Control control = FindControl(mode, name);
        EXPECT_EQ(Get(control, &IQORAPOControl::get_DisplayValue), name);
        EXPECT_EQ(std::tuple(Get(control, &IQORAPOControl::get_Scale), Get(control, &IQORAPOControl::get_MinValue),
                             Get(control, &IQORAPOControl::get_MaxValue), Get(control, &IQORAPOControl::get_Value),
                             Get(control, &IQORAPOControl3::get_FloatValue)),
                  std::tuple(scale, minimum, maximum, value, real));
        EXPECT_EQ(control->get_Value(nullptr), E_POINTER);
    }
}

TEST_F(ControlTest, AListIsSetByIndexOrByNameWhateverItWasConfiguredWith) {
    const Control control = FindControl(CurrentMode(Install({Music().With({{kStereoMode, L"0"}})})), kStereoMode);
    const auto shown = [&] {
        return std::pair(Get(control, &IQORAPOControl::get_Value), Get(control, &IQORAPOControl2::get_StrValue));
    };
    // An index without a name is kept and shown as its digits, even 4, which is the reported
    // maximum.
    const std::pair<LONG, std::wstring> byIndex[] = {{2, L"Orvix-Wide"}, {4, L"4"}, {-1, L"-1"}};
    for (const auto& expected : byIndex) {
        EXPECT_EQ(control->put_Value(expected.first), S_OK);
        EXPECT_EQ(shown(), expected);
    }
    EXPECT_EQ(control->put_StrValue(Bstr(L"Orvix-Off").Get()), S_OK);
    EXPECT_EQ(shown(), std::pair(LONG{3}, std::wstring(L"Orvix-Off")));

    // Neither an empty text nor one that cannot be stored takes the place of the user's value. The empty one still
    // applies the value once more.
    const StoredValue tuned = Stored(302);
    // The marker proves that the empty text causes a write: without one, 302 would still hold it.
    speakers->Store(302, std::wstring(L"untouched"));
    EXPECT_EQ(control->put_StrValue(Bstr(L"").Get()), S_OK);
    EXPECT_EQ(Stored(302), tuned);
    EXPECT_EQ(control->put_StrValue(Bstr(L"\u4E2D").Get()), E_INVALIDARG);
    EXPECT_EQ(TextOf(CurrentMode(library.OpenEndpoint()), kStereoMode), L"Orvix-Off");
}

TEST_F(ControlTest, AFloatIsScaledAndTruncatedOrRefused) {
    const Mode mode = CurrentMode(Install());
    const struct {
        const wchar_t* name;
        float real;
        HRESULT result;
        // The value after the call, so a refused row repeats what an earlier row left. Limits
        // apply after scaling: 3e7 times 100 exceeds a LONG, and so does 2 to the 31st, but its
        // negative is exactly the smallest LONG. The control's own range does not refuse 2, though
        // loudness ends at 0.
        LONG value;
    } cases[] = {
        {kTrebleLevel, 2.75F, S_OK, 275},
        {kLoudness, 2.75F, S_OK, 2},
        {kLoudness, -2.75F, S_OK, -2},
        {kLoudness, std::numeric_limits<float>::quiet_NaN(), E_INVALIDARG, -2},
        {kLoudness, -std::numeric_limits<float>::infinity(), E_INVALIDARG, -2},
        {kLoudness, 0x1p31F, E_INVALIDARG, -2},
        {kTrebleLevel, 3e7F, E_INVALIDARG, 275},
        {kLoudness, -0x1p31F, S_OK, std::numeric_limits<LONG>::min()},
    };
    for (const auto& [name, real, result, value] : cases) {
        EXPECT_EQ(FindControl(mode, name)->put_FloatValue(real), result) << real;
        EXPECT_EQ(ValueOf(mode, name), value) << real;
    }
}

}  // namespace
}  // namespace test
