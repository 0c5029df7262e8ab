#pragma once

#include "QOR_APO_Controller/QOROperatingMode.h"

/// One control of one mode. Its range, scale and value names come from the processing library's catalogue, its value
/// from the mode object on every call. No setter checks the range: the engines and the DSP decide what they take.
class CQORAPOCOMControl final
    : public ComObjectRoot<PlainCount, IQORAPOControl3, IQORAPOControl, IQORAPOControl2, IQORAPOControl3> {
public:
    /// With `showsDefault` the getters answer `listed` in place of the working value.
    static ComPtr<CQORAPOCOMControl> CreateControl(CQOROperatingMode& mode, const QORVEKValue& listed,
                                                   bool showsDefault) {
        return MakeComObject<CQORAPOCOMControl>(mode, listed, showsDefault);
    }
    CQORAPOCOMControl(CQOROperatingMode& owner, QORVEKValue listed, bool defaultOnly);
    /// For the class factory: a control of no mode, whose methods all answer E_FAIL.
    CQORAPOCOMControl() = default;

    /// The control's full name, not its value.
    STDMETHODIMP get_DisplayValue(BSTR* name) override;
    STDMETHODIMP get_Scale(QOR_VEK_SCALE* scale) override;
    STDMETHODIMP get_MinValue(LONG* minimum) override;
    /// For a control with value names their count, which is one more than the highest value.
    STDMETHODIMP get_MaxValue(LONG* maximum) override;
    STDMETHODIMP get_Value(LONG* number) override;
    STDMETHODIMP put_Value(LONG number) override;
    STDMETHODIMP get_StrValue(BSTR* text) override;
    STDMETHODIMP put_StrValue(BSTR text) override;
    STDMETHODIMP get_FloatValue(float* real) override;
    STDMETHODIMP put_FloatValue(float real) override;

private:
    template <typename Value, typename Reader>
    HRESULT Get(Value* out, Reader read);
    /// Hands the value that the control shows to `read`.
    template <typename Value, typename Reader>
    HRESULT GetShown(Value* out, Reader read);
    HRESULT Set(const QORVEKValue& changed);

    ComPtr<CQOROperatingMode> mode;
    QORVEKValue value;  ///< The full name, with the configured value.
    bool showsDefault = false;
    QORVEKControlInfo info;
};
