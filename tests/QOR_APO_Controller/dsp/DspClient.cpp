#include "QOR_APO_Controller/dsp/DspClient.h"

#include <fstream>

#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"
#include "common/win/ModuleFolders.h"
#include "support/machine/ComObject.h"

namespace test {
namespace {

class Control : public ComObject<IQORAPOControl2> {
public:
    Control(FaultInjector& injector, QORVEKValue held) : ComObject(injector), control(std::move(held)) {}

    STDMETHODIMP get_DisplayValue(BSTR* name) override { return NarrowToBSTR(control.name, name); }
    STDMETHODIMP get_Value(long* value) override { return Answer("Control::get_Value", value, control.GetInt()); }
    STDMETHODIMP get_StrValue(BSTR* text) override {
        return Call("Control::get_StrValue", text, [&] { return NarrowToBSTR(control.GetString(), text); });
    }

    STDMETHODIMP get_Scale(QOR_VEK_SCALE*) override { return E_NOTIMPL; }
    STDMETHODIMP get_MinValue(long*) override { return E_NOTIMPL; }
    STDMETHODIMP get_MaxValue(long*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Value(long) override { return E_NOTIMPL; }
    STDMETHODIMP put_StrValue(BSTR) override { return E_NOTIMPL; }

private:
    QORVEKValue control;
};

class Enumerator : public ComObject<IQORAPOControlEnumerator> {
public:
    Enumerator(FaultInjector& injector, Controls listed) : ComObject(injector), controls(std::move(listed)) {}

    STDMETHODIMP Next(IQORAPOControl** control) override {
        *control = nullptr;
        return next < controls.size() ? HandOut<Control>(control, faults, controls[next++]) : S_FALSE;
    }

private:
    Controls controls;
    size_t next = 0;
};

class Mode : public ComObject<IQOROperatingMode> {
public:
    Mode(FaultInjector& injector, Controls listed, ModeFlags modeFlags)
        : ComObject(injector), controls(std::move(listed)), flags(modeFlags) {}

    STDMETHODIMP get_QORAPOControlEnumerator(QORAPOControlType type, IQORAPOControlEnumerator** enumerator) override {
        return Call("Mode::get_QORAPOControlEnumerator", enumerator, [&] {
            return type == kQORAPO_Cont_Public ? HandOut<Enumerator>(enumerator, faults, controls) : E_INVALIDARG;
        });
    }
    STDMETHODIMP get_APOEnable(long* value) override { return Answer("Mode::get_APOEnable", value, flags.apoEnable); }
    STDMETHODIMP get_EFXChainExists(long* value) override {
        return Answer("Mode::get_EFXChainExists", value, flags.efxChainExists);
    }

    STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP RestoreDefaults() override { return E_NOTIMPL; }
    STDMETHODIMP put_APOEnable(long) override { return E_NOTIMPL; }
    STDMETHODIMP get_AutoContentModeEnable(long*) override { return E_NOTIMPL; }
    STDMETHODIMP put_AutoContentModeEnable(long) override { return E_NOTIMPL; }
    STDMETHODIMP put_HpEQTuningSafeArray(SAFEARRAY**, int, QORAPOSampleRate) override { return E_NOTIMPL; }
    STDMETHODIMP put_HpEQTuning(unsigned char**, int, QORAPOSampleRate) override { return E_NOTIMPL; }
    STDMETHODIMP get_HpEqDbFilePath(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_DatabaseFileName(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetControls(APOMODES, long) override { return E_NOTIMPL; }

private:
    Controls controls;
    ModeFlags flags;
};

std::filesystem::path InLibraryFolder(const std::string& name) {
    return GetModuleFolder(kModuleController) + NarrowToWide(name);
}

std::string WritePatternFile(size_t size, size_t start = 0) {
    const std::string name = "48" + WideToNarrow(UniqueName()) + ".bin";
    std::ofstream(InLibraryFolder(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(Pattern(start, size).data()), size);
    return name;
}

std::string ControlsAsXml(const std::string& mode, Controls controls) {
    controls.emplace_back("ZIV4-Operating Mode", mode);
    controls.emplace_back("ZIV4-Speaker Type", "Internal");
    std::string xml;
    for (const QORVEKValue& control : controls) {
        const bool isPublic = control.name.size() % 2 == 0;
        xml += "<control name='" + control.name + (isPublic ? "' public='true'>" : "'>") + control.GetString() +
               "</control>";
    }
    return xml;
}

}  // namespace

Bytes Pattern(size_t offset, size_t size) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) {
        byte = offset++ % 251;
    }
    return bytes;
}

UniqueBstr Bstr(const std::string& text) {
    return UniqueBstr(SysAllocString(NarrowToWide(text).c_str()));
}

DspClient::DspClient(COINIT apartment)
    : machine(apartment),
      endpoint(AddEndpoint()),
      longFile(WritePatternFile(12000)),
      shortFile(WritePatternFile(2000)),
      otherFile(WritePatternFile(12000, kOtherFileStart)) {}

DspClient::~DspClient() {
    std::error_code ignored;
    std::filesystem::remove(InLibraryFolder(longFile), ignored);
    std::filesystem::remove(InLibraryFolder(shortFile), ignored);
    std::filesystem::remove(InLibraryFolder(otherFile), ignored);
}

SimulatedEndpoint& DspClient::AddEndpoint() {
    GUID guid;
    CoCreateGuid(&guid);
    return machine.AddEndpoint({.guid = GuidText(guid)});
}

Controls DspClient::FullMode(const Controls& changes) const {
    Controls controls = {
        {"Orvix-Output Device", 0},
        {"EFX:Orvix-Master Volume", -60},
        {"EFX:Orvix-Bypass Gain", -1},
        {"EFX:Orvix-HPF Enable", "Enabled"},
        {"EFX:Orvix-HPF Order", 2},
        {"EFX:Orvix-HPF Freq", 100},
        {"EFX:Orvix-Dc Cut Enable", 1},
        {"EFX:Orvix-GEQ Enable", 1},
        {"EFX:Orvix-GEQ Band0 Gain", -150},
        {"EFX:Orvix-MBHL Enable", 1},
        {"EFX:Orvix-MBHL Custom Low Cross", 250},
        {"EFX:Orvix-MBHL Custom Mid Cross", 3000},
        {"EFX:Orvix-AEQ Left Delay", 5},
        {"EFX:Orvix-DE Level", 50},
        {"EFX:Orvix-LC Preset", 2},
        {"EFX:Orvix-AMBI Room Index", 2},
        {"EFX:Orvix-VAEQ Target SPL", 60},
        {"EFX:Orvix-PEREQ MODE", 0},
        {"EFX:Orvix-PEREQ System SPL", 50},
        {"EFX:Orvix-PEREQ Hearing Test", "10;20"},
        {"EFX:Orvix-SUBLM Bass Level", 50},
        {"EFX:Orvix-SUBLM Bass Min Level", 0},
        {"EFX:Orvix-SUBLM Bass Max Level", 100},
        {"EFX:Orvix-SUBLM Speaker Custom Size", 80},
        {"EFX:Orvix-SUBLM Extended Bass", 50},
        {"EFX:Orvix-SUBLM HP Ratio", 50},
        {"EFX:Orvix-CTC Blob", otherFile},
        {"EFX:Orvix-HPEQ Blob 48k", otherFile},
        {"EFX:Orvix-GPEQ Blob 48k", longFile},
        {"EFX:Orvix-GPEQ Blob 44k", shortFile},
    };
    controls.insert(controls.end(), changes.begin(), changes.end());
    return controls;
}

ComPtr<IQOROperatingMode> DspClient::MakeMode(const Controls& controls, ModeFlags flags) {
    ComPtr<IQOROperatingMode> mode;
    HandOut<Mode>(mode.GetAddressOf(), machine.faults, controls, flags);
    return mode;
}

UniqueBstr DspClient::MakeFile(const Controls& controls) {
    const Controls muted = {{"EFX:Orvix-Master Volume", -900}};
    const std::string xml = "<vyr_configuration><properties>" + ControlsAsXml("Music", {}) + "</properties>" +
                            "<operating_mode>" + ControlsAsXml("Music", muted) + "</operating_mode>" +
                            "<operating_mode selector='dsp'>" + ControlsAsXml("Voice", muted) + "</operating_mode>" +
                            "<operating_mode selector='dsp'>" + ControlsAsXml("Music", controls) +
                            "</operating_mode></vyr_configuration>";
    return UniqueBstr(SysAllocString(machine.files.Write(UniqueName() + L".xml", xml).c_str()));
}

void DspClient::ToVariant(const QORVEKValue& control, VARIANT& value) {
    if (std::to_string(control.GetInt()) == control.GetString()) {
        value.vt = VT_I4;
        value.lVal = control.GetInt();
    } else {
        value.vt = VT_BSTR;
        value.bstrVal = Bstr(control.GetString()).Detach();
    }
}

size_t DspClient::SweepFailures(const std::function<bool()>& road) {
    size_t failedRuns = 0;
    for (size_t call = 1;; ++call) {
        machine.faults.Reset();
        machine.faults.FailNthCall(call);
        const bool succeeded = road();
        EXPECT_EQ(machine.faults.LiveReferences(), 0) << "after a failure of " << machine.faults.LastFailedCall();
        if (machine.faults.LastFailedCall().empty()) {
            EXPECT_TRUE(succeeded);
            machine.faults.Reset();
            return failedRuns;
        }
        failedRuns += succeeded ? 0 : 1;
    }
}

}  // namespace test
