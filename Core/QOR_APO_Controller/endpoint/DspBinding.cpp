#include "QOR_APO_Controller/endpoint/DspBinding.h"

#include "common/win/ComStrings.h"

namespace {

/// Values are written as the DSP's defaults, so that they outlast the streams that are playing.
constexpr LONG kSetDefault = 1;

template <typename Call>
HRESULT CallPreferredDsp(const DspBinding& binding, Call call) {
    if (binding.intelDsp) {
        return call(*binding.intelDsp.Get());
    }
    return binding.amdDsp ? call(*binding.amdDsp.Get()) : S_OK;
}

HRESULT ToVariant(const QORVEKValue& control, UniqueVariant& variant) {
    if (control.value->GetType() != QORAnyValType::kAString) {
        variant.vt = VT_I4;
        variant.lVal = control.GetInt();
        return S_OK;
    }
    variant.vt = VT_BSTR;
    return NarrowToBSTR(control.GetString(), &variant.bstrVal);
}

}  // namespace

HRESULT DspBinding::WriteControls(IQOROperatingMode* mode) const {
    const UniqueBstr allTechnologies(SysAllocString(L"ALL"));
    return CallPreferredDsp(*this,
                            [&](auto& dsp) { return dsp.WriteControls(mode, allTechnologies.Get(), kSetDefault); });
}

HRESULT DspBinding::WriteControl(const QORVEKValue& control) const {
    UniqueBstr name;
    UniqueVariant value;
    if (FAILED(WideToBSTR(control.GetWName(), name.Put())) || FAILED(ToVariant(control, value))) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result =
        CallPreferredDsp(*this, [&](auto& dsp) { return dsp.put_Property(name.Get(), kSetDefault, value); });
    // AMD's object answers E_NOTIMPL for most controls, also when it has taken them.
    return result == E_NOTIMPL ? S_OK : result;
}

HRESULT DspBinding::SetProcessEnable(LONG enable) {
    // A mode that was pushed while processing was off has reached the DSP only in part. Switching off forgets nothing:
    // a push would start Intel's module again.
    if (enable != FALSE) {
        held.Forget();
    }
    HRESULT result = S_OK;
    if (intelDsp) {
        result = intelDsp->put_APOEnable(enable, kSetDefault);
    }
    if (amdDsp) {
        result = amdDsp->put_APOEnable(enable, kSetDefault);
    }
    return result;
}

HRESULT DspBinding::GetPlatType(QORDSPOffloadPlatType& type) const {
    if (amdDsp || !intelDsp) {
        type = amdDsp ? AMD : APO;
        return S_OK;
    }
    const HRESULT result = intelDsp->GetIsstDspPlatType(&type);
    if (FAILED(result)) {
        type = APO;
    }
    return result;
}
