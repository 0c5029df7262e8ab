/*
 * Answers a client's reads and writes of one control by passing them to the mode that owns it.
 * Reads go through Get, which refuses a control without a mode; those that depend on the value go
 * on through GetShown, which picks the listed or the working value. Writes build a new value under
 * the control's full name and end in Set. The float pair is built on the integer pair and applies
 * the catalogue's divisor.
 */
#include "QOR_APO_Controller/QORAPOCOMControl.h"

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORTrace.h"
#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"

CQORAPOCOMControl::CQORAPOCOMControl(CQOROperatingMode& owner, QORVEKValue listed, bool defaultOnly)
    : mode(&owner), value(std::move(listed)), showsDefault(defaultOnly) {
    owner.Endpoint().Catalogue().FindControl(value, info);
}

template <typename Value, typename Reader>
HRESULT CQORAPOCOMControl::Get(Value* out, Reader read) {
    return GuardComGetter(out, [&] { return mode ? read() : E_FAIL; });
}

template <typename Value, typename Reader>
HRESULT CQORAPOCOMControl::GetShown(Value* out, Reader read) {
    return Get(out, [&] {
        QORVEKValue shown = value;
        // GetValue looks the control up by the name in this copy and puts the working value into
        // it; the member keeps the listed one.
        if (!showsDefault && !mode->GetValue(shown)) {
            QORTrace(kTraceObjectModel, " Error, %S : m_OpMode->GetValue() failed!\n", value.name);
            return E_FAIL;
        }
        return read(shown);
    });
}

HRESULT CQORAPOCOMControl::Set(const QORVEKValue& changed) {
    return OkOrFail(mode && mode->SetValue(changed, info.valueNames));
}

STDMETHODIMP CQORAPOCOMControl::get_DisplayValue(BSTR* name) {
    return Get(name, [&] { return NarrowToBSTR(value.name, name); });
}

STDMETHODIMP CQORAPOCOMControl::get_Scale(QOR_VEK_SCALE* scale) {
    return Get(scale, [&] {
        *scale = static_cast<QOR_VEK_SCALE>(info.scale);
        return S_OK;
    });
}

STDMETHODIMP CQORAPOCOMControl::get_MinValue(LONG* minimum) {
    return Get(minimum, [&] {
        *minimum = info.min;
        return S_OK;
    });
}

STDMETHODIMP CQORAPOCOMControl::get_MaxValue(LONG* maximum) {
    return Get(maximum, [&] {
        *maximum = info.valueNames.names.empty() ? info.max : static_cast<LONG>(info.valueNames.names.size());
        return S_OK;
    });
}

STDMETHODIMP CQORAPOCOMControl::get_Value(LONG* number) {
    // With the names Off and On, the text On reads as 1; a text that is no listed name falls back
    // to its number.
    return GetShown(number, [&](const QORVEKValue& shown) {
        *number = info.valueNames.IndexOf(shown.GetString()).value_or(shown.GetInt());
        QORTrace(kTraceObjectModel, info.valueNames.names.empty() ? " %s: %d\n" : "%s returning %d\n", shown.name,
                 *number);
        return S_OK;
    });
}

STDMETHODIMP CQORAPOCOMControl::put_Value(LONG number) {
    return GuardComCall([&] {
        const std::vector<std::string>& names = info.valueNames.names;
        // As unsigned, a negative number is larger than any index. With three names, 1 stores the
        // second name, while 3 and -1 are stored as plain numbers.
        const auto index = static_cast<ULONG>(number);
        return Set(index < names.size() ? QORVEKValue(value.name, names[index]) : QORVEKValue(value.name, number));
    });
}

STDMETHODIMP CQORAPOCOMControl::get_StrValue(BSTR* text) {
    return GetShown(text, [&](const QORVEKValue& shown) {
        QORTrace(kTraceObjectModel, info.valueNames.names.empty() ? " %s: %s\n" : "%s returning %s\n", shown.name,
                 shown);
        return WideToBSTR(shown.GetWString(), text);
    });
}

STDMETHODIMP CQORAPOCOMControl::put_StrValue(BSTR text) {
    if (!mode) {
        return E_FAIL;
    }
    return GuardComCall([&] {
        if (text != nullptr && *text != 0) {
            std::string narrow;
            return WideCStrToNarrow(text, narrow) ? Set({value.name, std::move(narrow)}) : E_INVALIDARG;
        }
        // An empty text cannot be stored: the current value is saved and applied once more.
        QORVEKValue current = value;
        mode->ReadStoredValues();
        return mode->GetValue(current) ? Set({value.name, current.GetString()}) : E_FAIL;
    });
}

STDMETHODIMP CQORAPOCOMControl::get_FloatValue(float* real) {
    return Get(real, [&] {
        // A value of 15 with divisor 10 reads as 1.5.
        LONG number = 0;
        const HRESULT result = get_Value(&number);
        *real = static_cast<float>(number) / info.divisor;
        return result;
    });
}

STDMETHODIMP CQORAPOCOMControl::put_FloatValue(float real) {
    // A control without a mode never looked up its catalogue entry, so it has no divisor to scale
    // by and fails here.
    if (!mode) {
        return E_FAIL;
    }
    // Truncates, as clients expect; a NaN fails both comparisons.
    const float scaled = real * info.divisor;
    // With divisor 10, 1.57 becomes 15. Converting a float outside the range of LONG is undefined,
    // and 2^31 is itself outside, hence the strict upper bound.
    return scaled >= -0x1p31F && scaled < 0x1p31F ? put_Value(static_cast<LONG>(scaled)) : E_INVALIDARG;
}
