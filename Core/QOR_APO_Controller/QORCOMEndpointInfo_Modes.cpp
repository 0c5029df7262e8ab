// The endpoint object's current mode, automatic content mode and replay of the UI state.

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/QORAPOOpModeEnumerator.h"
#include "QOR_APO_Controller/QOROperatingMode.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORTrace.h"
#include "common/values/TextConversions.h"
#include "qor-orvix-util/QORDebugTrace.h"

std::wstring CQORCOMEndpointInfo::GetCurrentModeKey() {
    if (!cachedModeKey.empty()) {
        return cachedModeKey;
    }
    QORAPOOperatingModeId id;
    return modeSelector.Read(id) ? id.MakeKey() : std::wstring();
}

std::wstring CQORCOMEndpointInfo::GetStoredModeKey() {
    QORAPOOperatingModeId id;
    modeSelector.Read(id);  // Gives the configuration's default mode while none is stored.
    return id.MakeKey();
}

bool CQORCOMEndpointInfo::SplitModeKey(const std::wstring& key, std::string& mode, std::string& speaker) {
    const std::string text = WideToNarrow(key);
    const size_t colon = text.find(':');
    const size_t slash = text.find('/');
    if (colon == std::string::npos || slash == std::string::npos || slash <= colon + 1 || slash + 1 == text.size()) {
        return false;
    }
    mode = text.substr(colon + 1, slash - colon - 1);
    speaker = text.substr(slash + 1);
    return true;
}

ModeRecord CQORCOMEndpointInfo::FindMode(const std::wstring& key) const {
    for (const auto& mode : configFile.GetOperatingModes()) {
        if (mode->GetId().MakeKey() == key) {
            return mode;
        }
    }
    return nullptr;
}

ComPtr<CQOROperatingMode> CQORCOMEndpointInfo::MakeMode(const std::wstring& key) {
    const ModeRecord mode = FindMode(key);
    return mode ? CQOROperatingMode::CreateForEndpoint(*this, mode) : nullptr;
}

HRESULT CQORCOMEndpointInfo::SelectOpModeByName(const std::wstring& name) {
    if (name.empty()) {
        return E_INVALIDARG;
    }
    QORTrace(kTraceObjectModel, "OK: called with [%S] mode\n", name);
    const ModeRecord mode = FindMode(name);
    return OkOrFail(mode && modeSelector.Write(mode->GetId()));
}

STDMETHODIMP CQORCOMEndpointInfo::GetOpModeEnumerator(IQORAPOOpModeEnumerator** enumerator) {
    return GuardComGetter(enumerator,
                          [&] { return HandOut(CQORAPOOpModeEnumerator::CreateEnumerator(*this), enumerator); });
}

STDMETHODIMP CQORCOMEndpointInfo::SetDefault() {
    return GuardComCall([&] {
        const QORAPOOperatingModeId& id = configFile.GetDefaultOperatingModeId();
        if (!modeSelector.Write(id)) {
            return E_FAIL;
        }
        cachedModeKey = id.MakeKey();
        return S_OK;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::put_OpMode(IQOROperatingMode* mode) {
    if (mode == nullptr) {
        return E_POINTER;
    }
    return GuardComCall([&] {
        UniqueBstr name;
        HRESULT result = mode->get_Name(name.Put());
        std::wstring key(name.Get(), name.Get() + SysStringLen(name.Get()));
        if (FAILED(result) || FAILED(result = SelectOpModeByName(key))) {
            return result;
        }
        cachedModeKey = std::move(key);
        // The caller's object only names the mode. It may be another endpoint's, and would then be applied there.
        MakeMode(cachedModeKey)->ApplyAsCurrent();
        return S_OK;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::get_OpMode(IQOROperatingMode** mode) {
    return GuardComGetter(mode, [&] {
        const std::wstring key = GetStoredModeKey();
        if (cachedModeKey.empty()) {
            cachedModeKey = key;
        }
        const ComPtr<CQOROperatingMode> current = MakeMode(key);
        return current ? HandOut(current, mode) : kResultNotFound;
    });
}

STDMETHODIMP CQORCOMEndpointInfo::get_APOOnOff(LONG* enabled) {
    if (enabled == nullptr) {
        return E_POINTER;
    }
    ComPtr<IQOROperatingMode> mode;
    const HRESULT result = get_OpMode(&mode);
    return SUCCEEDED(result) ? mode->get_APOEnable(enabled) : result;
}

STDMETHODIMP CQORCOMEndpointInfo::put_APOOnOff(LONG enable) {
    ComPtr<IQOROperatingMode> mode;
    if (const HRESULT result = get_OpMode(&mode); FAILED(result)) {
        return result;
    }
    const HRESULT saved = mode->put_APOEnable(enable);
    // The mode reduces a DSP's answer to E_FAIL; switching it once more gives the caller the driver's own.
    const HRESULT switched = dsp.SetProcessEnable(enable);
    return switched != S_OK ? switched : saved;
}

void CQORCOMEndpointInfo::SelectAutoContentMode() {
    const std::wstring key = GetCurrentModeKey();
    std::string mode;
    std::string speaker;
    if (!SplitModeKey(key, mode, speaker)) {
        return;
    }
    for (const AutoContentModes::Choice& choice : contentModes.Choose(configFile, key, speaker)) {
        CQOROperatingMode::CreateForEndpoint(*this, choice.mode)->SetControls(choice.signalMode, TRUE);
    }
}

void CQORCOMEndpointInfo::AdoptUIState() {
    std::string owner;
    if (propertyStore->GetUIStateEndpointId(owner, Device())) {
        ReInstallUIState();
    } else {
        propertyStore->SetUIStateEndpointId(WideToNarrow(endpointInfo.endpointGuid.text), Device());
    }
}

STDMETHODIMP CQORCOMEndpointInfo::ReInstallUIState() {
    static constexpr QORTraceSite kSite{__FILE__, __LINE__, "CQORCOMEndpointInfo::ReInstallUIState"};
    return GuardComCall([&] {
        const std::string ownId = WideToNarrow(endpointInfo.endpointGuid.text);
        std::string owner;
        if (ownId.empty() || !propertyStore->GetUIStateEndpointId(owner, Device())) {
            return S_OK;
        }
        if (Contains(ownId, owner)) {
            QORDebugTraceW(&kSite, kDebugTraceFlag, kDebugTraceLevel,
                           L"CQORCOMEndpointInfo::ReInstallUIState Avoid execution=%s\n",
                           endpointInfo.endpointGuid.text.c_str());
            return S_OK;
        }
        QORDebugTraceW(&kSite, kDebugTraceFlag, kDebugTraceLevel,
                       L"CQORCOMEndpointInfo::ReInstallUIState execution=%s\n", NarrowToWide(owner).c_str());
        propertyStore->SetUIStateEndpointId(ownId, Device());
        LoadUIStateControlsToCAPXAPOs();
        return S_OK;
    });
}

void CQORCOMEndpointInfo::LoadUIStateControlsToCAPXAPOs() {
    const UIState state = SavedUIState();
    const std::wstring speaker = state.Speaker();
    std::string selectedMode;
    if (!speaker.empty() && propertyStore->GetOperatingModeName(selectedMode, Device())) {
        for (const auto& mode : configFile.GetOperatingModes()) {
            const std::wstring key = mode->GetId().MakeKey();
            if (!Contains(key, speaker)) {
                continue;
            }
            state.Replay(*mode, speaker);
            if (Contains(WideToNarrow(key), selectedMode)) {
                SelectOpModeByName(key);
            }
        }
    }

    bool automatic = false;
    ComPtr<IQOROperatingMode> current;
    if (propertyStore->GetAutoContentModeEnable(automatic, Device()) && automatic && SUCCEEDED(get_OpMode(&current))) {
        current->put_AutoContentModeEnable(TRUE);
    }
}
