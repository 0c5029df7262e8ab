/*
 * Serves copies of an endpoint's properties, either one after another through a cursor or by name.
 * The lookup by name leaves the cursor where it is.
 */
#include "QOR_APO_Controller/QORAPOConfigEnumerator.h"

#include <cwchar>

#include "QOR_APO_Controller/QORAPOConfigProperty.h"
#include "QOR_APO_Controller/server/GuardComCall.h"

STDMETHODIMP CQORAPOConfigEnumerator::Next(IQORAPOConfigProperty** property) {
    return GuardComGetter(property, [&] {
        if (cursor == properties.end()) {
            // An enumerator without an endpoint has an empty list too, so the endpoint tells a
            // finished walk from E_FAIL.
            return endpoint ? S_FALSE : E_FAIL;
        }
        *property = CQORAPOConfigProperty::CreateProperty(cursor->second).Detach();
        // Moves on only after the object is made, so an exception leaves the cursor on the same
        // property.
        ++cursor;
        return S_OK;
    });
}

STDMETHODIMP CQORAPOConfigEnumerator::get_ConfigProperty(BSTR key, IQORAPOConfigProperty** property) {
    return GuardComGetter(property, [&] {
        if (key == nullptr) {
            return E_POINTER;
        }
        for (const auto& [name, candidate] : properties) {
            if (_wcsicmp(candidate.GetWName().c_str(), key) == 0) {
                return HandOut(CQORAPOConfigProperty::CreateProperty(candidate), property);
            }
        }
        return endpoint ? E_INVALIDARG : E_FAIL;
    });
}
