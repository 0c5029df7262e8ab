#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"

#include <cstdio>

#include "QOR_APO_Controller/dsp/intel/ConfiguredDeviceTable.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDriverInterface_CNL.h"
#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"

namespace {

constexpr wchar_t kChangeEventName[] = L"Global\\DSPQORControlChangeEvent";

/// How long an MTL DSP is left alone after it was opened.
constexpr DWORD kMtlPauseMs = 2500;

void LogCallResult(bool succeeded, const char* step, const char* function) {
    std::printf(succeeded ? "OK: [%s] %s() succeeded.\n" : "Error: [%s] %s() failed.\n", step, function);
}

/// Hands out both texts or neither.
HRESULT HandOutTexts(const std::string& firstText, BSTR* first, const std::string& secondText, BSTR* second) {
    UniqueBstr pending;
    HRESULT status = WideToBSTR(NarrowToWide(firstText), pending.Put());
    if (SUCCEEDED(status)) {
        status = WideToBSTR(NarrowToWide(secondText), second);
    }
    if (SUCCEEDED(status)) {
        *first = pending.Detach();
    }
    return status;
}

}  // namespace

CQORAPOIntelDSP::CQORAPOIntelDSP() : changeEvent(OpenEventW(EVENT_ALL_ACCESS, FALSE, kChangeEventName)) {}
CQORAPOIntelDSP::~CQORAPOIntelDSP() = default;

HRESULT CQORAPOIntelDSP::CreateForEndpoint(const std::wstring& deviceId, IQORAPOIntelDSP** dsp) {
    return CreateOpenDspObject<CQORAPOIntelDSP>(deviceId, dsp);
}

STDMETHODIMP CQORAPOIntelDSP::put_dspDeviceId(LPWSTR id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    return IsOpen() ? S_OK : GuardComCall([&] { return InitCNlakeDsp(id); });
}

HRESULT CQORAPOIntelDSP::InitCNlakeDsp(const std::wstring& deviceId) {
    HRESULT status = E_FAIL;
    driver = std::make_unique<QORAPOIntelDriverInterface_CNL>(status, changeEvent.Get(), deviceId);
    if (FAILED(status)) {
        DspTrace("WARNING: Failed to open access to CN Lake DSP, endpoint: %s, hr=0x%x\n", deviceId, status);
        return status;
    }
    DspTrace("CQORAPOIntelDSP::InitCNlakeDsp::OK:: Opened access to CN Lake DSP, endpoint: %s, hr=0x%x\n", deviceId,
             status);
    blocks.emplace(*driver);
    state = driver->GetPlatType();
    if (state == MTL) {
        Sleep(kMtlPauseMs);
    }
    // A refused block does not fail the open; the next open of this device tries it again.
    ConfiguredDeviceTable& configured = ConfiguredDeviceTable::Instance();
    if (!configured.Contains(deviceId) &&
        (state == CML ? SendConfigurationCML(deviceId, status) : SendConfigurationTGLV1(deviceId, status))) {
        configured.Add(deviceId);
    }
    return status;
}

bool CQORAPOIntelDSP::SendConfigurationCML(const std::wstring& deviceId, HRESULT openStatus) {
    IntelControlBlockCML block;
    FillConfigControlsCML(block);
    if (blocks->Write(IsstDspParamId::kMain, BytesOf(block)) != S_OK) {
        DspTrace("WARNING: Failed to set orvix config control parameter: %s, hr=0x%x\n", deviceId, openStatus);
        return false;
    }
    return true;
}

bool CQORAPOIntelDSP::SendConfigurationTGLV1(const std::wstring& deviceId, HRESULT openStatus) {
    blocks->SetMultirateControls();
    IntelControlBlockTGL block;
    FillConfigControlsTGLV1(block);
    if (blocks->Write(IsstDspParamId::kMain, BytesOf(block)) != S_OK) {
        DspTrace("WARNING: Failed to set orvix config control parameter for %S: %s, hr=0x%x\n", blocks->PlatformName(),
                 deviceId, openStatus);
        return false;
    }
    DspTrace("INFO: Orvix config control parameter set sucessfully for %S.", blocks->PlatformName());
    return true;
}

void CQORAPOIntelDSP::SignalChange() const {
    if (changeEvent) {
        SetEvent(changeEvent.Get());
    }
}

STDMETHODIMP CQORAPOIntelDSP::GetAPIVersion(unsigned char* version, unsigned char* features) {
    if (version == nullptr || features == nullptr) {
        return E_POINTER;
    }
    HRESULT status = E_FAIL;
    return IsOpen() && driver->GetAPIVersion(status, *version, *features) ? S_OK : E_FAIL;
}

STDMETHODIMP CQORAPOIntelDSP::GetModuleInfo(BSTR* name, BSTR* version) {
    // Both are cleared first, so that a client which passed only one of them finds no stale pointer in it either.
    for (BSTR* text : {name, version}) {
        if (text != nullptr) {
            *text = nullptr;
        }
    }
    if (name == nullptr || version == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return E_FAIL;
    }
    return GuardComCall([&] {
        std::string moduleName;
        std::string moduleVersion;
        const bool known = RunGuardedStep(kDspErrorTrace, false, [&] {
            HRESULT status = E_FAIL;
            return driver->GetModuleInfo(status, moduleName, moduleVersion);
        });
        std::printf("Intel audio DSP module info:\n    PP Module Name: %s\n    PP Module Version: %s\n",
                    moduleName.c_str(), moduleVersion.c_str());
        uint8_t moduleState = 0;
        if (FAILED(PrintPPModuleStatus(moduleState)) || !known) {
            return E_FAIL;
        }
        return HandOutTexts(moduleName, name, moduleVersion, version);
    });
}

HRESULT CQORAPOIntelDSP::PrintPPModuleStatus(uint8_t& moduleState) {
    const char* text = "Not instantiated";
    const HRESULT result = RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        uint8_t instantiated = 0;
        HRESULT status = driver->IsPPModuleInstantiated(instantiated);
        if (instantiated != 0) {
            driver->GetPPModuleStatus(status, moduleState, 0);
            text = moduleState != 0 ? "Enabled" : "Disabled";
        }
        return status;
    });
    std::printf("    PP Module Status: %s\n\n", text);
    return result;
}

STDMETHODIMP CQORAPOIntelDSP::GetQORDSPVersion(BSTR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    return RunGuardedStep(kDspErrorTrace, E_FAIL, [&] {
        if (IsOpen() && !versions) {
            versions = ReadVersions();
        }
        if (!versions) {
            return E_FAIL;
        }
        return WideToBSTR(L"QORDSP Lib Version = " + JoinVersion(versions->library) + L"\tQORDSP Module Version = " +
                              JoinVersion(versions->module),
                          text);
    });
}

std::optional<CQORAPOIntelDSP::Versions> CQORAPOIntelDSP::ReadVersions() {
    Versions read{};
    if (FAILED(blocks->Read(IsstDspParamId::kLibraryVersion, kIsstNoSetDefault, read.library)) ||
        FAILED(blocks->Read(IsstDspParamId::kModuleVersion, kIsstNoSetDefault, read.module))) {
        return std::nullopt;
    }
    return read;
}

STDMETHODIMP CQORAPOIntelDSP::get_Property(BSTR /*name*/, long /*setDefault*/, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    VariantInit(value);
    return GetControlParams();
}

STDMETHODIMP CQORAPOIntelDSP::get_ApoVersion(BSTR* version) {
    return GetApoVersion(version);
}

STDMETHODIMP CQORAPOIntelDSP::GetIsstDspPlatType(QORDSPOffloadPlatType* platform) {
    if (platform == nullptr) {
        return E_POINTER;
    }
    *platform = state;
    return S_OK;
}

HRESULT CQORAPOIntelDSP::GetControlParams() {
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        return IsOpen() ? blocks->ReadAndDiscard(IsstDspParamId::kMain, kIsstSetDefault) : E_FAIL;
    });
}

HRESULT CQORAPOIntelDSP::SetPPModuleStatus(uint8_t moduleState, uint8_t requestByte) {
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        HRESULT status = E_FAIL;
        const bool succeeded = IsOpen() && driver->SetPPModuleStatus(status, moduleState, requestByte);
        LogCallResult(succeeded, "SetStatus", "CQORAPOIntelDSP::SetPPModuleStatus");
        return status;
    });
}

HRESULT CQORAPOIntelDSP::ReadParameter19() {
    return RunGuardedStep(kDspErrorTrace, E_FAIL, [&] {
        return IsOpen() && SUCCEEDED(blocks->ReadAndDiscard(IsstDspParamId::kParameter19, kIsstNoSetDefault)) ? S_OK
                                                                                                              : E_FAIL;
    });
}
