#pragma once

#include <string>
#include <vector>

#include "common/settings/QORPropertyKeys.h"
#include "common/win/Owners.h"

#include <mmdeviceapi.h>

/// The APO property stores of one endpoint, opened through the APO settings framework ("CAPX"). No lock.
class QORCapxEndpointStore {
public:
    /// Binds to an endpoint and opens the store of every key. True exactly when the endpoint has CAPX.
    bool Init(const std::string& id);
    bool FindDevice(const std::string& id);
    /// Takes the device and its id unless it has them already. Stops at the first store that does not open.
    bool OpenAllStores(IMMDevice* endpointDevice);
    /// Each store is opened once and then kept.
    bool OpenStore(const GUID& apoClass, QORCapxStoreType storeType);

    /// Values pass through unchanged. A text that is not in the key table answers false and reaches no store.
    bool GetValue(const std::wstring& keyText, PROPVARIANT* out);
    bool SetValue(const std::wstring& keyText, const PROPVARIANT* value);

private:
    struct OpenedStore {
        GUID apoClass;
        QORCapxStoreType storeType;
        ComPtr<IPropertyStore> store;
    };

    IPropertyStore* CachedStore(const GUID& apoClass, QORCapxStoreType storeType) const;
    /// The open store that holds a key, and the key parsed; null when there is none.
    IPropertyStore* FindStore(const std::wstring& keyText, PROPERTYKEY& key) const;

    ComPtr<IMMDevice> device;
    std::string endpointId;
    std::vector<OpenedStore> cache;
};
