#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDSP.h"

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDriverInterface.h"
#include "common/win/ComStrings.h"
#include "common/win/ModuleFolders.h"

namespace {

constexpr const char* kWriteControlsTrace = "CQORAPOAmdDSP::WriteControls::Error: %s\n";

}  // namespace

CQORAPOAmdDSP::CQORAPOAmdDSP() = default;
CQORAPOAmdDSP::~CQORAPOAmdDSP() = default;

HRESULT CQORAPOAmdDSP::CreateInstance(IQORAPOAmdDSP** dsp) {
    return GuardComCall([&] { return HandOut(MakeComObject<CQORAPOAmdDSP>(), dsp); });
}

HRESULT CQORAPOAmdDSP::CreateForEndpoint(const std::wstring& deviceId, IQORAPOAmdDSP** dsp) {
    return CreateOpenDspObject<CQORAPOAmdDSP>(deviceId, dsp);
}

STDMETHODIMP CQORAPOAmdDSP::put_dspDeviceId(LPWSTR id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    return state == AMD ? S_OK : RunGuardedStep(kDspErrorTrace, E_FAIL, [&] { return InitAmdAcpDsp(id); });
}

HRESULT CQORAPOAmdDSP::InitAmdAcpDsp(const std::wstring& id) {
    endpointId = id;
    HRESULT status = E_FAIL;
    driver = std::make_unique<QORAPOAmdDriverInterface>(status, endpointId);
    if (FAILED(status)) {
        DspTrace("WARNING: Failed to open access to AMD ACP DSP, endpoint: %s, hr=0x%x\n", endpointId, status);
        return E_FAIL;
    }
    DspTrace("CQORAPOAmdDSP::InitAmdAcpDsp::OK:: Opened access to AMD ACP DSP, endpoint: %0x%x, hr=0x%x\n", endpointId,
             status);
    moduleFolder = GetModuleFolder(kModuleController);
    state = AMD;
    return status;
}

STDMETHODIMP CQORAPOAmdDSP::ProcessConfigFile(BSTR fileName, BSTR* errorText, long /*setDefault*/) {
    // The text is only written when a push throws; whatever else happens, the caller must not find its old value.
    if (errorText != nullptr) {
        *errorText = nullptr;
    }
    if (fileName == nullptr) {
        return E_POINTER;
    }
    return GuardComCall([&] {
        const std::optional<QORDspControlMap> map = LoadDefaultDspMode(fileName);
        if (!map) {
            return E_FAIL;
        }
        writtenControls.Clear();
        return PushConfigFile("CQORAPOAmdDSP::ProcessConfigFile::Error: setting controls from preset file failed. %s\n",
                              errorText, [&] { return SetControlParams(*map); });
    });
}

STDMETHODIMP CQORAPOAmdDSP::WriteControls(IQOROperatingMode* mode, BSTR /*technologyName*/, long /*setDefault*/) {
    if (mode == nullptr) {
        return E_POINTER;
    }
    return RunGuardedStep(kWriteControlsTrace, E_ABORT, [&] {
        QORVEKValueList controls;
        const HRESULT readResult = ReadOperatingMode(mode, kWriteControlsTrace, modeFlags, controls);
        if (controls.empty()) {
            return readResult;
        }
        // The mode replaces what was written before, also when there is no DSP to take it.
        writtenControls.Clear();
        if (state != AMD) {
            return readResult;
        }
        writtenControls = std::move(controls);
        return SetControlParams({writtenControls.begin(), writtenControls.end()});
    });
}

STDMETHODIMP CQORAPOAmdDSP::put_APOEnable(long enable, long /*setDefault*/) {
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        AmdControlBlock block{};
        if (const HRESULT status = ReadMainBlock(block); FAILED(status)) {
            return status;
        }
        SetAmdProcessing(enable != 0, block.settings);
        block.settings.masterVolume = kDspFullVolume;
        return Send(AcpDspParamId::kMain, BytesOf(block.settings));
    });
}

STDMETHODIMP CQORAPOAmdDSP::get_Property(BSTR /*name*/, long /*setDefault*/, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    VariantInit(value);
    if (state != AMD) {
        return E_FAIL;
    }
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] { return SUCCEEDED(ReadBackMainBlock()) ? S_OK : S_FALSE; });
}

STDMETHODIMP CQORAPOAmdDSP::put_Property(BSTR name, long /*setDefault*/, VARIANT value) {
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        const std::string controlName = NarrowBstr(name);
        if (controlName == kDspLastSetMode) {
            return S_OK;
        }
        if (state != AMD) {
            return E_FAIL;
        }
        const std::optional<QORVEKValue> control = ControlFromVariant(controlName, value);
        return control ? WriteControl(*control) : E_INVALIDARG;
    });
}

STDMETHODIMP CQORAPOAmdDSP::get_AmdDSPVersion(BSTR* version) {
    return GuardComGetter(version, [&] {
        AmdControlBlock block{};
        if (const HRESULT status = ReadMainBlock(block); FAILED(status)) {
            return status;
        }
        return WideToBSTR(L"AMD DSP Lib Version = " + JoinVersion(block.version), version);
    });
}

STDMETHODIMP CQORAPOAmdDSP::get_ApoVersion(BSTR* version) {
    return GetApoVersion(version);
}
