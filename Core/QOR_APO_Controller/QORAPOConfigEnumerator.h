#pragma once

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"

/// The properties that an endpoint's configuration had when the enumerator was made. One thread walks it at a time.
class CQORAPOConfigEnumerator final : public ComObjectRoot<AtomicCount, IQORAPOConfigEnumerator> {
public:
    static ComPtr<CQORAPOConfigEnumerator> CreateEnumerator(CQORCOMEndpointInfo& endpoint) {
        return MakeComObject<CQORAPOConfigEnumerator>(endpoint);
    }
    explicit CQORAPOConfigEnumerator(CQORCOMEndpointInfo& owner)
        : endpoint(&owner), properties(owner.Configuration().GetProperties()) {}
    /// For the class factory: an enumerator of no endpoint, whose methods answer E_FAIL.
    CQORAPOConfigEnumerator() = default;

    STDMETHODIMP Next(IQORAPOConfigProperty** property) override;
    /// Ignores case.
    STDMETHODIMP get_ConfigProperty(BSTR key, IQORAPOConfigProperty** property) override;

private:
    ComPtr<CQORCOMEndpointInfo> endpoint;
    const QORVEKValueList properties{};
    QORVEKValueList::const_iterator cursor = properties.begin();
};
