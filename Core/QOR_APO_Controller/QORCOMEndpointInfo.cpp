// The endpoint object's binding, DSPs and plain properties. QORCOMEndpointInfo_Modes.cpp has the rest.

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/QORAPOConfigEnumerator.h"
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDSP.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/win/ComStrings.h"
#include "common/win/Registry.h"
#include "qor-orvix-util/QORDebugTrace.h"

ComPtr<CQORCOMEndpointInfo> CQORCOMEndpointInfo::CreateEndpoint(CQORAPOSystem* system) {
    return MakeComObject<CQORCOMEndpointInfo>(system);
}

// Binds the object to an endpoint: loads its configuration, then sets up the mode selector, the
// property store and the content modes. The result is the load status; SetConfig runs all of this
// again for another load type.
uint32_t CQORCOMEndpointInfo::SetInfo(const QORAPOEndpointInfo& description, QORAPOEndpointConfig loadType) {
    static constexpr QORTraceSite kSite{__FILE__, __LINE__, "CQORCOMEndpointInfo::SetInfo"};
    // SetConfig passes this same member as the description, so the assignment can be to itself.
    endpointInfo = description;
    // A first run follows an installation, which may have replaced a file that this process has already parsed.
    const bool reload = IsFirstRun();
    // Without a configuration file the work ends here, and the mode selector, property store and
    // content modes stay as they were.
    if (endpointInfo.configFile.empty()) {
        return QORAPOConfigurationFile::kNoConfiguration;
    }
    const uint32_t status =
        configFile.Load(endpointInfo.configFile, loadType, QORAPOConfigurationFile::kAllLocations, 0, reload);
    // Only a loaded file gives the selector a default mode to start with; after any other status
    // the steps below still run.
    if (status == QORAPOConfigurationFile::kLoaded) {
        modeSelector.Init(endpointInfo, configFile.GetDefaultOperatingModeId());
    }

    // The constructor gets the address of capxInstalled, which the trace below and
    // IsCAPXAPOInstalled read afterwards.
    propertyStore = std::make_unique<QORPropertyStoreAPI>(Device(), &capxInstalled);
    QORDebugTraceW(&kSite, kDebugTraceFlag, kDebugTraceLevel,
                   capxInstalled ? L"CQORCOMEndpointInfo::SetInfo::QOR PropertyStore API returns CAPX QOR Endpoint=%s\n"
                                 : L"CQORCOMEndpointInfo::SetInfo::QOR PropertyStore API returns NON CAPX QOR "
                                   L"Endpoint=%s\n",
                   endpointInfo.deviceId.c_str());

    contentModes.ReadNearFarConfig(configFile.GetProperties());
    AdoptUIState();
    return status;
}

/// Creates the settings key when it is missing.
bool CQORCOMEndpointInfo::IsFirstRun() const {
    // Without a registry path there is no value to look for, and the answer is false, so no reload
    // is forced.
    if (endpointInfo.registryPath.empty()) {
        return false;
    }
    const UniqueKey key = CreateRegistryKey(HKEY_LOCAL_MACHINE, endpointInfo.registryPath, kRegistryWriteAccess);
    // The mode selector's value missing from the key is what marks a first run.
    return !ReadRegistryBinary(key.Get(), QORAPOModeSelector::kValueName);
}

void CQORCOMEndpointInfo::BindDspInterfaces() {
    dsp = {};
    // Intel comes first, and AMD is tried unless the answer is exactly S_OK; a success code such
    // as S_FALSE counts as no Intel DSP.
    if (GetIntelInterface(&dsp.intelDsp) != S_OK) {
        BindAmdDsp();
    }
}

HRESULT CQORCOMEndpointInfo::BindAmdDsp() {
    dsp.held.Forget();
    // ReleaseAndGetAddressOf lets go of the bound object first, so a failure does not bring the
    // earlier one back.
    const HRESULT result = CQORAPOAmdDSP::CreateForEndpoint(endpointInfo.deviceId, dsp.amdDsp.ReleaseAndGetAddressOf());
    // With an Intel DSP bound, a client's call of GetAmdInterface does not change what the
    // property store was told.
    if (!dsp.intelDsp) {
        propertyStore->SetAmdDspBound(SUCCEEDED(result), Device());
    }
    return result;
}

STDMETHODIMP CQORCOMEndpointInfo::GetIntelInterface(IQORAPOIntelDSP** intelDsp) {
    return GuardComGetter(intelDsp,
                          [&] { return CQORAPOIntelDSP::CreateForEndpoint(endpointInfo.deviceId, intelDsp); });
}

// Unlike Intel's, the new object also takes the place of the bound one.
STDMETHODIMP CQORCOMEndpointInfo::GetAmdInterface(IQORAPOAmdDSP** amdDsp) {
    return GuardComGetter(amdDsp, [&] {
        const HRESULT result = BindAmdDsp();
        // The caller shares the object that the endpoint keeps.
        return SUCCEEDED(result) ? HandOut(dsp.amdDsp, amdDsp) : result;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::GetDspOffloadPlatType(QORDSPOffloadPlatType* type) {
    return GuardComGetter(type, [&] { return dsp.GetPlatType(*type); });
}

STDMETHODIMP CQORCOMEndpointInfo::get_FriendlyName(BSTR* name) {
    return GuardComGetter(name, [&] { return WideToBSTR(endpointInfo.friendlyName, name); });
}

STDMETHODIMP CQORCOMEndpointInfo::get_ConfigFile(BSTR* path) {
    return GuardComGetter(path, [&] { return WideToBSTR(endpointInfo.configFile, path); });
}

STDMETHODIMP CQORCOMEndpointInfo::get_RegistryPath(BSTR* path) {
    return GuardComGetter(path, [&] { return WideToBSTR(endpointInfo.registryPath, path); });
}

STDMETHODIMP CQORCOMEndpointInfo::GetConfig(QORAPOEndpointConfig* config) {
    return GuardComGetter(config, [&] {
        *config = static_cast<QORAPOEndpointConfig>(configFile.GetLoadType());
        return S_OK;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::SetConfig(QORAPOEndpointConfig config) {
    if (PassedNumber(config) >= kQORAPO_EPCfg_Count) {
        return E_INVALIDARG;
    }
    // Every load status other than kLoaded, a missing configuration file included, is reported as
    // E_FAIL.
    return GuardComCall([&] { return OkOrFail(SetInfo(endpointInfo, config) == QORAPOConfigurationFile::kLoaded); });
}

STDMETHODIMP CQORCOMEndpointInfo::get_config_enum(IQORAPOConfigEnumerator** enumerator) {
    return GuardComGetter(enumerator,
                          [&] { return HandOut(CQORAPOConfigEnumerator::CreateEnumerator(*this), enumerator); });
}

STDMETHODIMP CQORCOMEndpointInfo::get_EndpointProp(QORAPOEndpointProperty property, ULONG* value) {
    return GuardComGetter(value, [&] {
        if (PassedNumber(property) != kQORAPO_EPProp_Type) {
            return E_INVALIDARG;
        }
        *value = endpointInfo.isRender ? eRender : eCapture;
        return S_OK;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::get_HeadsetConnected(LONG* connected) {
    return GuardComGetter(connected, [&] {
        // The first detector with an answer decides, so their order is their rank. S_FALSE means
        // that none could tell, which differs from S_OK with 0, not connected.
        for (HeadsetDetection& detector : headsetDetectors) {
            if (const std::optional<bool> state = detector.Detect(endpointInfo)) {
                *connected = *state;
                return S_OK;
            }
        }
        return S_FALSE;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::IsCAPXAPOInstalled(LONG* installed) {
    return GuardComGetter(installed, [&] {
        *installed = capxInstalled;
        return S_OK;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::SetTuningMode(LONG enable) {
    return GuardComCall([&] {
        // Any non-zero number counts as on, and the store and the registry get the resulting flag,
        // not the caller's number.
        tuningMode = enable != 0;
        propertyStore->SetTuningMode(tuningMode, Device());
        // The key is the user interface's: where that is not installed, there is nobody to tell.
        const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\QOR\\ZIV4x", KEY_SET_VALUE);
        // The outcome of the write is not looked at, so the method answers S_OK with or without
        // the key.
        WriteRegistryDword(key.Get(), L"QORTuningMode", tuningMode);
        return S_OK;
    });
}
