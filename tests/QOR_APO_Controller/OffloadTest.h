// The built DLL on each kind of machine: with and without a DSP, with and without APO property stores.
#pragma once

#include "QOR_APO_Controller/ControllerTest.h"
#include "support/dsp/SimulatedAmdDsp.h"
#include "support/dsp/SimulatedIntelDsp.h"

namespace test {

/// A control that every DSP takes.
inline constexpr wchar_t kLowDecay[] = L"EFX:Orvix-MBHL Comp Low Decay";

struct Platform {
    const char* name;
    QORDSPOffloadPlatType type;
    size_t lowDecayOffset;  ///< In the DSP's main block.
};
inline constexpr Platform kNoDsp{"NoDsp", APO, 0};
inline constexpr Platform kIntelCml{"IntelCml", CML, 380};
inline constexpr Platform kIntelAdl{"IntelAdl", ADL, 84};
inline constexpr Platform kAmd{"Amd", AMD, 44};

class OffloadTest : public ControllerTest {
protected:
    static ModeText Compressed(const ModeText& mode, const wchar_t* lowDecay) {
        return mode.With({{L"EFX:Orvix-MBHL Enable", L"1"},
                          {L"EFX:Orvix-MBHL Mode", L"Orvix-Compressor Mode"},
                          {L"EFX:Orvix-MBHL Comp Mid Decay", L"777"},
                          {kLowDecay, lowDecay}});
    }

    /// Answers an endpoint object on which the music mode is selected.
    Endpoint InstallOn(const Platform& platform, bool apoStores = false) {
        speakers = &machine.AddProductEndpoint(
            ConfigurationText({Compressed(Music(), L"900"), Compressed(Movie(), L"300")}), {.apoStores = apoStores});
        if (platform.type == AMD) {
            dsp = &AddAmdDsp(machine, *speakers);
        } else if (platform.type != APO) {
            dsp = &AddIntelDsp(machine, *speakers,
                               {.platform = platform.type == CML ? IntelPlatform::kCml : IntelPlatform::kAdl});
        }
        Endpoint endpoint = library.OpenEndpoint();
        Select(endpoint, Music().Key());
        return endpoint;
    }

    size_t MainBlockWrites() const { return machine.faults.Calls("Dsp::w0"); }

    SimulatedDsp* dsp = nullptr;
};

}  // namespace test
