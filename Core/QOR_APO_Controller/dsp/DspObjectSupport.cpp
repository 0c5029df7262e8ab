#include "QOR_APO_Controller/dsp/DspObjectSupport.h"

#include "common/config/QORAPOConfigurationFile.h"
#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"

namespace {

constexpr wchar_t kApoVersion[] = L"4.15.2.0";

/// Lists of numbers, file names and headphone names are text even when they begin with a digit.
bool IsTextControl(const std::string& name, long value) {
    return value == QORVEKValue::kNotANumber || NameContains(name, {"Hearing Test", "Blob", "Headphone Name"});
}

HRESULT ReadTextControl(IQORAPOControl* control, const std::string& name, QORVEKValueList& controls) {
    DspTrace("CQORAPOIntelDSP:: GEQ %s", name);
    ComPtr<IQORAPOControl2> withText;
    HRESULT status = control->QueryInterface(IID_PPV_ARGS(withText.GetAddressOf()));
    if (FAILED(status)) {
        return status;
    }
    UniqueBstr text;
    status = withText->get_StrValue(text.Put());
    if (SUCCEEDED(status)) {
        DspTrace("CQORAPOIntelDSP:: GEQ Values %s", text.Get());
        controls.Set({name, NarrowBstr(text.Get())});
    }
    return status;
}

HRESULT ReadControl(IQORAPOControl* control, QORVEKValueList& controls) {
    UniqueBstr wideName;
    control->get_DisplayValue(wideName.Put());
    const std::string name = NarrowBstr(wideName.Get());
    if (name.empty()) {
        return S_OK;
    }
    long value = 0;
    if (FAILED(control->get_Value(&value)) || IsTextControl(name, value)) {
        return ReadTextControl(control, name, controls);
    }
    controls.Set({name, static_cast<int32_t>(value)});
    return S_OK;
}

/// A flag that cannot be read stays as it was.
void ReadFlag(IQOROperatingMode* mode, decltype(&IQOROperatingMode::get_APOEnable) getter, long& flag) {
    long value = 0;
    if (SUCCEEDED((mode->*getter)(&value))) {
        flag = value;
    }
}

/// 4 and 7 are results that leave a usable file; the present loader gives neither.
bool CountsAsLoaded(uint32_t loadResult) {
    return loadResult == QORAPOConfigurationFile::kLoaded || loadResult == 4 || loadResult == 7;
}

}  // namespace

HRESULT RequestResult(bool succeeded, HRESULT status) {
    return succeeded || FAILED(status) ? status : E_FAIL;
}

HRESULT ReadOperatingMode(IQOROperatingMode* mode, const char* errorTrace, DspModeFlags& flags,
                          QORVEKValueList& controls) {
    ReadFlag(mode, &IQOROperatingMode::get_EFXChainExists, flags.efxChainExists);
    ReadFlag(mode, &IQOROperatingMode::get_APOEnable, flags.apoEnable);

    ComPtr<IQORAPOControlEnumerator> enumerator;
    HRESULT result = mode->get_QORAPOControlEnumerator(kQORAPO_Cont_Public, &enumerator);
    if (FAILED(result)) {
        return result;
    }
    for (ComPtr<IQORAPOControl> control; enumerator->Next(control.ReleaseAndGetAddressOf()) == S_OK;) {
        const HRESULT status =
            RunGuardedStep(errorTrace, E_ABORT, [&] { return ReadControl(control.Get(), controls); });
        if (FAILED(status)) {
            result = status;
        }
    }
    return result;
}

std::optional<QORDspControlMap> LoadDefaultDspMode(const std::wstring& path) {
    QORAPOConfigurationFile file;
    QORAPOOperatingMode mode;
    if (!CountsAsLoaded(file.Load(path, QORAPOConfigurationFile::kDspModes, kLocationEFX, 0, false)) ||
        !file.FindOperatingMode(file.GetDefaultOperatingModeId(), mode)) {
        return std::nullopt;
    }
    QORDspControlMap map;
    AddControls(mode.GetNonPublicControls(), map);
    AddControls(mode.GetControls(), map);
    return map;
}

std::string NarrowBstr(BSTR text) {
    return text != nullptr ? WideToNarrow(text) : std::string();
}

std::optional<QORVEKValue> ControlFromVariant(const std::string& name, const VARIANT& value) {
    switch (value.vt) {
        case VT_BSTR:
            return QORVEKValue(name, NarrowBstr(value.bstrVal));
        case VT_I2:
            return QORVEKValue(name, value.iVal);
        case VT_I4:
            return QORVEKValue(name, value.lVal);
        case VT_I8:
            return QORVEKValue(name, static_cast<int32_t>(value.llVal));
        default:
            return std::nullopt;
    }
}

HRESULT GetApoVersion(BSTR* version) {
    return GuardComGetter(version, [&] { return WideToBSTR(kApoVersion, version); });
}

void ReportPushError(const std::exception& error, const char* trace, BSTR* errorText) {
    DspTrace(trace, error.what());
    if (errorText != nullptr) {
        const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, error.what(), -1, nullptr, 0);
        std::wstring message(size, L'\0');
        MultiByteToWideChar(CP_THREAD_ACP, 0, error.what(), -1, message.data(), size);
        WideToBSTR(message, errorText);
    }
}
