// The mode object's creation, switches, names and headphone tunings. QOROperatingMode_Apply.cpp has the rest.

#include "QOR_APO_Controller/QOROperatingMode.h"

#include <algorithm>
#include <climits>

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/QORAPOControlEnumerator.h"
#include "QOR_APO_Controller/endpoint/HeadphoneTuning.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORTrace.h"
#include "common/win/ComStrings.h"

namespace {

bool IsTuningRate(const QORAPOSampleRate& rate) {
    return PassedNumber(rate) == SAMPLE_RATE_44100 || PassedNumber(rate) == SAMPLE_RATE_48000;
}

void UnaccessData(SAFEARRAY* array) {
    SafeArrayUnaccessData(array);
}

/// Dimensions count from 1.
int64_t ElementCount(const SAFEARRAY& array, USHORT dimension) {
    const SAFEARRAYBOUND* lastFirst = array.rgsabound;
    return lastFirst[array.cDims - dimension].cElements;
}

/// Whether an array has that many elements in all its dimensions together.
bool HoldsElements(const SAFEARRAY& array, int64_t wanted) {
    int64_t count = 1;
    for (USHORT dimension = array.cDims; dimension > 0; --dimension) {
        count = std::min(count * ElementCount(array, dimension), wanted);
    }
    return count == wanted;
}

}  // namespace

ComPtr<CQOROperatingMode> CQOROperatingMode::CreateForEndpoint(CQORCOMEndpointInfo& endpoint, ModeRecord mode) {
    auto object = MakeComObject<CQOROperatingMode>(endpoint, std::move(mode));
    object->Init();
    return object;
}

CQOROperatingMode::CQOROperatingMode(CQORCOMEndpointInfo& owner, ModeRecord record)
    : endpoint(&owner), mode(std::move(record)), modeKey(mode->GetId().MakeKey()), controls(mode->GetControls()) {}

void CQOROperatingMode::Init() {
    QORTrace(kTraceObjectModel, "op mode: %s\n", modeKey);
    publicSettings.Init(endpoint->Description(), *mode);
    ReadStoredValues();
    globalSettings.InitGlobal(endpoint->Description(), &endpoint->Configuration());

    if (endpoint->ClaimProcessEnableMirror()) {
        LONG enabled = FALSE;
        const bool unknown = FAILED(get_APOEnable(&enabled));
        endpoint->Store().SetProcessEnable(unknown || enabled != FALSE, endpoint->Device());
    }
}

void CQOROperatingMode::ReadStoredValues() {
    publicSettings.Read(controls, false);
}

bool CQOROperatingMode::GetValue(QORVEKValue& control) const {
    const QORVEKValue* working = controls.Find(control.name);
    if (working == nullptr) {
        QORTrace(kTraceObjectModel, "%s not found\n", control.name);
        return false;
    }
    control = *working;
    return true;
}

STDMETHODIMP CQOROperatingMode::get_QORAPOControlEnumerator(QORAPOControlType type,
                                                            IQORAPOControlEnumerator** enumerator) {
    // A bad type is refused before a missing out pointer, and never leaves the caller's pointer as it was.
    if (PassedNumber(type) >= kQORAPO_Cont_NumControls) {
        if (enumerator != nullptr) {
            *enumerator = nullptr;
        }
        return E_INVALIDARG;
    }
    return GuardComGetter(enumerator, [&] {
        ReadStoredValues();
        return HandOut(CQORAPOControlEnumerator::CreateEnumerator(type, *this), enumerator);
    });
}

STDMETHODIMP CQOROperatingMode::get_Name(BSTR* name) {
    return GuardComGetter(name, [&] { return WideToBSTR(modeKey, name); });
}

STDMETHODIMP CQOROperatingMode::get_DatabaseFileName(BSTR* name) {
    return GuardComGetter(name, [&] { return WideToBSTR(endpoint->Configuration().GetDatabaseFileName(), name); });
}

// Answers S_FALSE even when the chain exists: clients read the out value, not the result.
STDMETHODIMP CQOROperatingMode::get_EFXChainExists(LONG* exists) {
    return GuardComGetter(exists, [&] {
        *exists = mode->HasEFX();
        return S_FALSE;
    });
}

HRESULT CQOROperatingMode::GetGlobalSwitch(const char* name, LONG* enabled) {
    if (enabled == nullptr) {
        return E_POINTER;
    }
    // A failure leaves `enabled` alone: the DSP objects preset it and ignore the result.
    return GuardComCall([&] {
        QORVEKValueList globals;
        globalSettings.Read(globals, true);
        const QORVEKValue* value = globals.Find(name);
        if (value == nullptr) {
            return E_FAIL;
        }
        *enabled = value->GetInt() != 0;
        return S_OK;
    });
}

STDMETHODIMP CQOROperatingMode::get_APOEnable(LONG* enabled) {
    return GetGlobalSwitch(QORAPOGlobalSettings::kProcessEnable, enabled);
}

STDMETHODIMP CQOROperatingMode::put_APOEnable(LONG enable) {
    return GuardComCall([&] {
        LONG wasEnabled = 1;
        get_APOEnable(&wasEnabled);
        const bool saved = globalSettings.WriteControl({QORAPOGlobalSettings::kProcessEnable, enable});
        if (saved && enable != 0 && wasEnabled == 0) {
            CatchUpIntelDsp();
        }
        const bool switched = endpoint->Dsp().SetProcessEnable(enable) == S_OK;
        endpoint->Store().SetProcessEnable(enable != 0, endpoint->Device());
        return OkOrFail(saved && switched);
    });
}

STDMETHODIMP CQOROperatingMode::get_AutoContentModeEnable(LONG* enabled) {
    return GetGlobalSwitch(QORAPOGlobalSettings::kAutoContentModeEnable, enabled);
}

STDMETHODIMP CQOROperatingMode::put_AutoContentModeEnable(LONG enable) {
    return GuardComCall([&] {
        const bool saved = globalSettings.WriteControl({QORAPOGlobalSettings::kAutoContentModeEnable, enable});
        // Any other value than 1 switches it on with the tunings that are already stored.
        if (saved && enable == TRUE) {
            endpoint->SelectAutoContentMode();
        }
        endpoint->Store().SetAutoContentModeEnable(enable != 0, endpoint->Device());
        return OkOrFail(saved);
    });
}

STDMETHODIMP CQOROperatingMode::get_HpEqDbFilePath(BSTR* path) {
    return GuardComGetter(path, [&] {
        const std::wstring found = FindHeadphoneDatabase(endpoint->Description().GetHardwareId());
        return found.empty() ? E_FAIL : WideToBSTR(found, path);
    });
}

STDMETHODIMP CQOROperatingMode::put_HpEQTuning(unsigned char** data, int length, QORAPOSampleRate rate) {
    if (!IsTuningRate(rate) || data == nullptr || *data == nullptr) {
        return E_INVALIDARG;
    }
    return StoreHpEQTuning({*data, static_cast<size_t>(std::max(length, 0))}, rate);
}

STDMETHODIMP CQOROperatingMode::put_HpEQTuningSafeArray(SAFEARRAY** array, int length, QORAPOSampleRate rate) {
    void* data = nullptr;
    if (!IsTuningRate(rate) || array == nullptr || *array == nullptr || SafeArrayGetElemsize(*array) != 1 ||
        SafeArrayGetDim(*array) == 0 || FAILED(SafeArrayAccessData(*array, &data))) {
        return E_INVALIDARG;
    }
    const UniqueResource<SAFEARRAY*, UnaccessData> access(*array);
    const int64_t size = length > 0 ? length : ElementCount(**array, 1);
    if (size > INT_MAX || !HoldsElements(**array, size) || (data == nullptr && size > 0)) {
        return E_INVALIDARG;
    }
    return StoreHpEQTuning({static_cast<const uint8_t*>(data), static_cast<size_t>(size)}, rate);
}

HRESULT CQOROperatingMode::StoreHpEQTuning(std::span<const uint8_t> tuning, QORAPOSampleRate rate) {
    return GuardComCall([&] {
        return OkOrFail(!tuning.empty() && StoreHeadphoneTuning(tuning, rate, endpoint->Description().GetHardwareId(),
                                                                !endpoint->IsCapxInstalled()));
    });
}
