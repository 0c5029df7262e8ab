// What the tests of the object model share: the built DLL on a simulated machine, and a configuration.
#pragma once

#include <gtest/gtest.h>

#include "qor-orvix-util/tuning/OrvixTuningBlob.h"
#include "support/client/ConfigurationText.h"
#include "support/client/InstalledLibrary.h"
#include "support/machine/AudioMachine.h"

namespace test {

inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490);

inline constexpr wchar_t kSpeakers[] = L"ZIV4-Internal Speakers";
inline constexpr wchar_t kHeadphones[] = L"ZIV4-Headphones";

inline constexpr wchar_t kGeqEnable[] = L"EFX:Orvix-GEQ Enable";
inline constexpr wchar_t kBand2[] = L"EFX:Orvix-GEQ Band2 Gain";
inline constexpr wchar_t kBand5[] = L"EFX:Orvix-GEQ Band5 Gain";
inline constexpr wchar_t kTrebleLevel[] = L"EFX:Orvix-Treble Level";
inline constexpr wchar_t kSpeakerSize[] = L"EFX:Orvix-SUBLM Speaker Size";
inline constexpr wchar_t kHearingTest[] = L"EFX:Orvix-PEREQ Hearing Test";
inline constexpr wchar_t kHeadphoneName[] = L"EFX:Orvix-Headphone Name";
inline constexpr wchar_t kBoost[] = L"EFX:Orvix-MBHL Boost";  ///< Not public.
inline constexpr wchar_t kStereoMode[] = L"SFX:Orvix-Stereo Mode";
inline constexpr wchar_t kLoudness[] = L"MFX:Orvix-LC Loudness";
inline constexpr wchar_t kLastSetMode[] = L"ZIV4-OperatingMode-LastSetMode";

/// Graphic-EQ gains as tunings hold them.
inline constexpr int16_t kFlat = 4096;
inline constexpr int16_t kPlus3Db = 5786;
inline constexpr int16_t kPlus6Db = 8173;
inline constexpr int16_t kMinus6Db = 2053;

/// The default mode, for speakers: all three chains, band 2 at +3 dB and the others flat.
ModeText Music();
/// The same with band 2 at -6 dB.
ModeText Movie();

class ControllerTest : public testing::Test {
protected:
    /// Gives the machine an endpoint with these modes, and answers an object for it.
    Endpoint Install(const std::vector<ModeText>& modes = {Music(), Movie()},
                     const std::vector<ControlText>& properties = {}, EndpointOptions options = {});

    /// An object for the endpoint that may read its settings but not write them.
    Endpoint OpenReadOnly();
    /// Makes the saves of objects that are already open fail.
    void RemoveSettingsKey();

    /// The tuning that the APOs find under a property id; throws when there is none.
    OrvixTuningBlob Blob(uint32_t pid) const;
    int16_t Band(uint32_t pid, int band) const { return Blob(pid).tuning.settings.geq.bands[band]; }
    StoredValue Stored(uint32_t pid) const { return speakers->Stored(pid); }

    AudioMachine machine;
    InstalledLibrary library;
    SimulatedEndpoint* speakers = nullptr;
};

}  // namespace test
