#pragma once

#include <QOR_APO_Controller.h>

#include "QOR_APO_Controller/server/ComObject.h"
#include "common/values/QORVEKValue.h"

/// A copy of one property of a configuration file. It never changes, so any thread may read it.
class CQORAPOConfigProperty final : public ComObjectRoot<AtomicCount, IQORAPOConfigProperty> {
public:
    static ComPtr<CQORAPOConfigProperty> CreateProperty(const QORVEKValue& property) {
        return MakeComObject<CQORAPOConfigProperty>(property);
    }
    explicit CQORAPOConfigProperty(QORVEKValue copy) : property(std::move(copy)) {}
    /// For the class factory: a property without a value, whose methods answer E_FAIL.
    CQORAPOConfigProperty() = default;

    STDMETHODIMP get_Key(BSTR* key) override;
    STDMETHODIMP get_Value(BSTR* text) override;

private:
    HRESULT GetText(std::wstring (QORVEKValue::*part)() const, BSTR* out) const;

    QORVEKValue property;
};
