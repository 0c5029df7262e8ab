#include "QOR_APO_Controller/QOREndpointEnumerator.h"

#include <cwchar>

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"
#include "QOR_APO_Controller/endpoint/EndpointFilter.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORTrace.h"
#include "common/endpoints/QORAPOEndpointTools.h"
#include "common/win/ComStrings.h"

ComPtr<CQOREndpointEnumerator> CQOREndpointEnumerator::CreateEnumerator(CQORAPOSystem* system) {
    auto enumerator = MakeComObject<CQOREndpointEnumerator>(system);
    QORTrace(kTraceObjectModel, "CQOREndpointEnumerator::CreateEnumerator status 0x%x, e: 0x%p\n", S_OK, enumerator);
    return enumerator;
}

CQOREndpointEnumerator::CQOREndpointEnumerator(CQORAPOSystem* owner) : system(owner) {
    QORAPOEndpointTools().GetEndpoints(endpoints);
    std::erase_if(endpoints, ShouldSkipEndpoint);
}

STDMETHODIMP CQOREndpointEnumerator::Next(IQOREndpointInfo** device) {
    // The cursor moves on after a failure too, so that one broken endpoint does not hide the others.
    return GuardComGetter(
        device, [&] { return cursor < endpoints.size() ? MakeEndpoint(endpoints[cursor++], device) : S_FALSE; });
}

STDMETHODIMP CQOREndpointEnumerator::Reset() {
    cursor = 0;
    return S_OK;
}

STDMETHODIMP CQOREndpointEnumerator::GetEndpointFromDevice(BSTR deviceId, IQOREndpointInfo** device) {
    return GuardComGetter(device, [&] {
        if (deviceId == nullptr) {
            return E_POINTER;
        }
        for (const QORAPOEndpointInfo& description : endpoints) {
            if (_wcsicmp(GetDeviceIdString(description.device.Get()).c_str(), deviceId) == 0) {
                return MakeEndpoint(description, device);
            }
        }
        return E_INVALIDARG;
    });
}

HRESULT CQOREndpointEnumerator::MakeEndpoint(const QORAPOEndpointInfo& description, IQOREndpointInfo** device) {
    const auto endpoint = CQORCOMEndpointInfo::CreateEndpoint(system.Get());
    if (endpoint->SetInfo(description, kQORAPO_EPCfg_None) != QORAPOConfigurationFile::kLoaded) {
        return E_FAIL;
    }
    endpoint->BindDspInterfaces();
    return HandOut(endpoint, device);
}
