#pragma once

#include <vector>

#include "QOR_APO_Controller/QORAPOSystem.h"
#include "common/endpoints/QORAPOEndpointInfo.h"

/// The render endpoints that carried our APOs when it was made. Each request makes a new endpoint object; two of them
/// for one endpoint share only what is stored.
class CQOREndpointEnumerator final : public ComObjectRoot<PlainCount, IQOREndpointEnumerator> {
public:
    static ComPtr<CQOREndpointEnumerator> CreateEnumerator(CQORAPOSystem* system);
    explicit CQOREndpointEnumerator(CQORAPOSystem* owner);

    STDMETHODIMP Next(IQOREndpointInfo** device) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP GetEndpointFromDevice(BSTR deviceId, IQOREndpointInfo** device) override;

private:
    HRESULT MakeEndpoint(const QORAPOEndpointInfo& description, IQOREndpointInfo** device);

    ComPtr<CQORAPOSystem> system;
    std::vector<QORAPOEndpointInfo> endpoints;
    size_t cursor = 0;
};
