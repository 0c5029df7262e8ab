/*
 * Hands out the two halves of one property as text; both getters share GetText and differ only in
 * the QORVEKValue method they pass, and without a value even the key is refused.
 */
#include "QOR_APO_Controller/QORAPOConfigProperty.h"

#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/win/ComStrings.h"

STDMETHODIMP CQORAPOConfigProperty::get_Key(BSTR* key) {
    return GetText(&QORVEKValue::GetWName, key);
}

STDMETHODIMP CQORAPOConfigProperty::get_Value(BSTR* text) {
    return GetText(&QORVEKValue::GetWString, text);
}

HRESULT CQORAPOConfigProperty::GetText(std::wstring (QORVEKValue::*part)() const, BSTR* out) const {
    return GuardComGetter(out, [&] { return property.value ? WideToBSTR((property.*part)(), out) : E_FAIL; });
}
