/*
 * Builds the mode texts that the controller tests start from and implements their fixture.
 * Install() has to come first: it creates the endpoint on the simulated machine and sets
 * `speakers`, which the methods that lock or delete the settings key dereference. Blob() then
 * reads back what was stored, so a test can compare the tuning with the texts it installed.
 */
#include "QOR_APO_Controller/ControllerTest.h"

#include <cstring>

namespace test {

ModeText Music() {
    ModeText mode{L"ZIV4-Music", kSpeakers};
    mode.controls = {
        {kStereoMode, L"Orvix-Front"},
        {kLoudness, L"-16"},
        {kGeqEnable, L"1"},
        {L"EFX:Orvix-Treble Enable", L"0"},
        {kTrebleLevel, L"50"},
        {kSpeakerSize, L"Orvix-80Hz"},
        {L"EFX:Orvix-PEREQ MODE", L"Orvix-EQ Bypass"},
        {kHearingTest, L"0;0;0;0;0;0;0;"},
        {kHeadphoneName, L"None"},
        {L"EFX:Orvix-HPEQ Blob 48k", L"qor_hpeq_48k.bin"},
        {L"EFX:Orvix-HPEQ Blob 44k", L"qor_hpeq_44k.bin"},
        {L"EFX:Orvix-GPEQ Blob 48k", L"gpeq.bin"},
        {kBoost, L"60", false},
        {kLastSetMode, L"ZIV4-Music"},
    };
    // Band 2 alone gets a gain, so a test can tell whether the bands of this mode were applied.
    for (int band = 0; band < kOrvixGeqBands; ++band) {
        mode.controls.push_back({L"EFX:Orvix-GEQ Band" + std::to_wstring(band) + L" Gain", band == 2 ? L"30" : L"0"});
    }
    return mode;
}

// Built from Music() so that a control added there appears in both modes.
ModeText Movie() {
    return Music().Named(L"ZIV4-Movie", kSpeakers).With({{kBand2, L"-60"}});
}

Endpoint ControllerTest::Install(const std::vector<ModeText>& modes, const std::vector<ControlText>& properties,
                                 EndpointOptions options) {
    speakers = &machine.AddProductEndpoint(ConfigurationText(modes, properties), std::move(options));
    return library.OpenEndpoint();
}

Endpoint ControllerTest::OpenReadOnly() {
    // Listing an endpoint opens its key up again, so that comes first.
    const ComPtr<IQOREndpointEnumerator> endpoints = library.Endpoints();
    // The key is locked after the listing but before the endpoint is taken from it.
    machine.registry.MakeReadOnly(speakers->SettingsKey());
    return NextEndpoint(endpoints);
}

void ControllerTest::RemoveSettingsKey() {
    machine.registry.DeleteKey(speakers->SettingsKey());
}

OrvixTuningBlob ControllerTest::Blob(uint32_t pid) const {
    // std::get throws if the stored value is not made of bytes.
    const Bytes bytes = std::get<Bytes>(Stored(pid));
    OrvixTuningBlob blob{};
    EXPECT_EQ(bytes.size(), sizeof blob);
    // The size check does not stop the test, so the copy is bounded: a short value leaves the rest
    // of the blob zero and a long one is cut.
    std::memcpy(&blob, bytes.data(), std::min(bytes.size(), sizeof blob));
    return blob;
}

}  // namespace test
