// A control application in small: lists the endpoints and the modes of the last, selects a mode, changes one of its
// controls and reads that back through new objects. It needs the generated header and the registered library, nothing
// else.

#include <QOR_APO_Controller.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kWantedMode[] = L"ApoOpMode:ZIV4-Movie/ZIV4-Internal Speakers";
constexpr wchar_t kWantedControl[] = L"EFX:Orvix-GEQ Band5 Gain";
// 4.5 has an exact binary form, so ReadBack can compare with == as long as the value survives
// storing.
constexpr float kWantedGainDb = 4.5F;

using Bstr = std::unique_ptr<OLECHAR, decltype(&SysFreeString)>;

/// Ends the program on a failure. Answers false for S_FALSE, which ends an enumeration.
bool Check(HRESULT result) {
    // S_FALSE is a success code, so FAILED lets it pass and the return value tells it apart.
    if (FAILED(result)) {
        std::fprintf(stderr, "A call failed with 0x%08lX\n", result);
        std::exit(EXIT_FAILURE);
    }
    return result != S_FALSE;
}

// Getter is a type of its own because the method may belong to a base of Object, as when
// get_DisplayValue of IQORAPOControl is called on an IQORAPOControl2.
template <typename Object, typename Getter>
std::wstring TextOf(const ComPtr<Object>& object, Getter getter) {
    BSTR text = nullptr;
    Check((object.Get()->*getter)(&text));
    // The caller owns the string that a getter hands out. The temporary Bstr frees it once the
    // text has been copied into the result.
    return Bstr(text, SysFreeString).get();
}

/// Everything starts at a system object; what it hands out keeps it alive.
std::vector<ComPtr<IQOREndpointInfo>> OpenEndpoints() {
    ComPtr<IQORAPOSystem> system;
    Check(CoCreateInstance(CLSID_QORAPOSystem, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&system)));
    Check(system->InitializeSystem(nullptr));  // The processing library lies beside the controller.

    ComPtr<IQOREndpointEnumerator> enumerator;
    std::vector<ComPtr<IQOREndpointInfo>> endpoints;
    Check(system->EnumerateQOREndpoints(&enumerator));
    // Taking the address of a ComPtr releases what it holds, so each round drops the previous
    // endpoint. The copy in the vector has a reference of its own.
    for (ComPtr<IQOREndpointInfo> endpoint; Check(enumerator->Next(&endpoint));) {
        endpoints.push_back(endpoint);
    }
    // An empty list ends the program here, so callers may use back() without a check.
    Check(endpoints.empty() ? HRESULT_FROM_WIN32(ERROR_NOT_FOUND) : S_OK);
    return endpoints;
}

ComPtr<IQOROperatingMode> CurrentMode(const ComPtr<IQOREndpointInfo>& endpoint) {
    ComPtr<IQOROperatingMode> mode;
    Check(endpoint->get_OpMode(&mode));
    return mode;
}

ComPtr<IQORAPOControlEnumerator2> ControlsOf(const ComPtr<IQOROperatingMode>& mode) {
    ComPtr<IQORAPOControlEnumerator> controls;
    ComPtr<IQORAPOControlEnumerator2> searchable;
    Check(mode->get_QORAPOControlEnumerator(kQORAPO_Cont_Public, &controls));
    // Search by name belongs to the newer interface, which has to be asked for on the object that
    // the mode hands out. If it is not supported, Check ends the program.
    Check(controls.As(&searchable));
    return searchable;
}

ComPtr<IQORAPOControl3> WantedControl(const ComPtr<IQOROperatingMode>& mode) {
    ComPtr<IQORAPOControl> control;
    ComPtr<IQORAPOControl3> full;
    // The temporary Bstr lives until the whole statement is done, so the name is valid throughout
    // the call.
    Check(ControlsOf(mode)->GetControlFromName(Bstr(SysAllocString(kWantedControl), SysFreeString).get(), &control));
    Check(control.As(&full));
    return full;
}

/// Prints the endpoint's modes and answers the wanted one.
ComPtr<IQOROperatingMode> ListModes(const ComPtr<IQOREndpointInfo>& endpoint) {
    // Read before the loop, so that the star marks the mode that was current before the program
    // selects another.
    const std::wstring current = TextOf(CurrentMode(endpoint), &IQOROperatingMode::get_Name);
    ComPtr<IQORAPOOpModeEnumerator> modes;
    ComPtr<IQOROperatingMode> wanted;
    Check(endpoint->GetOpModeEnumerator(&modes));
    for (ComPtr<IQOROperatingMode> mode; Check(modes->Next(&mode));) {
        const std::wstring name = TextOf(mode, &IQOROperatingMode::get_Name);
        std::printf("  %c %ls\n", name == current ? '*' : ' ', name.c_str());
        if (name == kWantedMode) {
            wanted = mode;
        }
    }
    return wanted;
}

void ListControls(const ComPtr<IQOROperatingMode>& mode) {
    const ComPtr<IQORAPOControlEnumerator2> controls = ControlsOf(mode);
    for (ComPtr<IQORAPOControl> listed; Check(controls->Next(&listed));) {
        ComPtr<IQORAPOControl2> control;
        QOR_VEK_SCALE scale = QOR_VEK_SCALE_NONE;
        LONG minimum = 0;
        LONG maximum = 0;
        // Scale and range come from IQORAPOControl2, while the enumerator hands out the base
        // interface.
        Check(listed.As(&control));
        Check(control->get_Scale(&scale));
        Check(control->get_MinValue(&minimum));
        Check(control->get_MaxValue(&maximum));
        if (scale == QOR_VEK_SCALE_COUNT) {
            continue;  // Not in the catalogue: the two controls that name the mode.
        }
        std::printf("    %-30ls %-12ls", TextOf(control, &IQORAPOControl::get_DisplayValue).c_str(),
                    TextOf(control, &IQORAPOControl2::get_StrValue).c_str());
        if (scale == QOR_VEK_SCALE_ENUM) {
            std::printf(" one of %ld\n", maximum);
        } else {
            std::printf(" %ld to %ld\n", minimum, maximum);
        }
    }
}

void ShowAndChange() {
    const std::vector<ComPtr<IQOREndpointInfo>> endpoints = OpenEndpoints();
    for (const ComPtr<IQOREndpointInfo>& listed : endpoints) {
        std::printf("Endpoint: %ls\n", TextOf(listed, &IQOREndpointInfo::get_FriendlyName).c_str());
    }
    const ComPtr<IQOREndpointInfo>& endpoint = endpoints.back();
    const ComPtr<IQOROperatingMode> mode = ListModes(endpoint);

    std::printf("Selecting %ls\n", kWantedMode);
    // The mode is selected first, so the list that follows shows its controls as they are with the
    // mode current, but still before the gain is changed.
    Check(endpoint->put_OpMode(mode.Get()));
    ListControls(mode);

    std::printf("Setting %ls to %.1f dB\n", kWantedControl, kWantedGainDb);
    Check(WantedControl(mode)->put_FloatValue(kWantedGainDb));
}

bool ReadBack() {
    // Opens a new system object after ShowAndChange has released all of its own, so the values
    // cannot come from an object still held here. The temporary list lives until CurrentMode has
    // returned.
    const ComPtr<IQOROperatingMode> mode = CurrentMode(OpenEndpoints().back());
    const std::wstring name = TextOf(mode, &IQOROperatingMode::get_Name);
    float gainDb = 0.0F;
    Check(WantedControl(mode)->get_FloatValue(&gainDb));
    std::printf("Read back through new objects: %.1f dB in %ls\n", gainDb, name.c_str());
    // The name shows that the selection was kept, the gain that the control's value was.
    return name == kWantedMode && gainDb == kWantedGainDb;
}

}  // namespace

int main() {
    Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // All COM pointers live inside the two functions and are released when these return. That has
    // to happen before CoUninitialize, which is why none is held in main.
    ShowAndChange();
    const bool kept = ReadBack();
    CoUninitialize();
    return kept ? EXIT_SUCCESS : EXIT_FAILURE;
}
