/*
 * Checks the conversions to BSTR and the reading of a device's id, the latter on a simulated
 * machine whose calls can be made to fail.
 */
#include "common/win/ComStrings.h"

#include <gtest/gtest.h>

#include "common/endpoints/QORAPOEndpointTools.h"
#include "support/machine/AudioMachine.h"

namespace {

// Takes the stored length, so NULs inside the text show up in comparisons.
std::wstring Contents(const UniqueBstr& text) {
    return {text.Get(), SysStringLen(text.Get())};
}

TEST(ComStrings, NarrowTextGoesByteByByteAndWideTextUpToItsNul) {
    UniqueBstr text;
    // Byte 0xE9 becomes character 0x00E9, and the NUL is carried over.
    EXPECT_EQ(NarrowToBSTR(std::string("a\0\xE9", 3), text.Put()), S_OK);
    EXPECT_EQ(Contents(text), std::wstring(L"a\0\xE9", 3));
    EXPECT_EQ(NarrowToBSTR("", text.Put()), S_OK);
    // Empty narrow text gives one NUL character, not a length of 0.
    EXPECT_EQ(Contents(text), std::wstring(1, L'\0'));
    EXPECT_EQ(WideToBSTR(std::wstring(L"a\0b", 3), text.Put()), S_OK);
    EXPECT_EQ(Contents(text), L"a");
    EXPECT_EQ(NarrowToBSTR("a", nullptr), E_POINTER);
    EXPECT_EQ(WideToBSTR(L"a", nullptr), E_POINTER);
}

TEST(ComStrings, ADeviceThatGivesNoIdHasTheEmptyOne) {
    test::AudioMachine machine;
    const test::SimulatedEndpoint& speakers = machine.AddEndpoint();
    std::vector<QORAPOEndpointInfo> endpoints;
    ASSERT_TRUE(QORAPOEndpointTools().GetEndpoints(endpoints));

    EXPECT_TRUE(GetDeviceIdString(endpoints[0].device.Get()).ends_with(speakers.guid));
    // Set only now, so that the endpoint list is built undisturbed.
    machine.faults.Fail("IMMDevice::GetId");
    EXPECT_EQ(GetDeviceIdString(endpoints[0].device.Get()), L"");
}

}  // namespace
