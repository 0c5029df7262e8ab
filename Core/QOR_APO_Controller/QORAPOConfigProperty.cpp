#include "QOR_APO_Controller/QORAPOConfigProperty.h"

#include "QOR_APO_Controller/server/GuardComCall.h"

STDMETHODIMP CQORAPOConfigProperty::get_Key(BSTR* key) {
    return GetText(&QORVEKValue::GetWName, key);
}

STDMETHODIMP CQORAPOConfigProperty::get_Value(BSTR* text) {
    return GetText(&QORVEKValue::GetWString, text);
}

HRESULT CQORAPOConfigProperty::GetText(std::wstring (QORVEKValue::*part)() const, BSTR* out) const {
    return GuardComGetter(out, [&] {
        if (!property.value) {
            return E_FAIL;
        }
        // Not WideToBSTR: here an empty text has length 0.
        *out = SysAllocString((property.*part)().c_str());
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}
