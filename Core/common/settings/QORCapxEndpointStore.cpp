/*
 * Opens an endpoint's APO property stores and reads and writes values in them by key text. Init()
 * finds the device and then walks the key table, opening the store that each row names; opened
 * stores go into a cache under their APO class and store type. GetValue() and SetValue() look up a
 * key's row and take its store from that cache. They open nothing themselves, so the stores have
 * to be opened first.
 */
#include "common/settings/QORCapxEndpointStore.h"

#include <algorithm>

#include "common/endpoints/AudioDevices.h"
#include "common/values/TextConversions.h"
#include "common/win/AudioSystemEffectsPropertyStore.h"

#include <propvarutil.h>

namespace {

/// The stores of one APO class on a device; null when it has none.
ComPtr<IAudioSystemEffectsPropertyStore> ActivateStores(IMMDevice& device, const GUID& apoClass) {
    // Activate() learns through this parameter which APO class is meant; the interface id alone
    // does not say it.
    UniquePropVariant parameter;
    ComPtr<IAudioSystemEffectsPropertyStore> stores;
    if (FAILED(InitPropVariantFromCLSID(apoClass, &parameter)) ||
        FAILED(device.Activate(__uuidof(IAudioSystemEffectsPropertyStore), CLSCTX_ALL, &parameter, &stores))) {
        return nullptr;
    }
    return stores;
}

HRESULT OpenStoreOfType(IAudioSystemEffectsPropertyStore& stores, QORCapxStoreType type, IPropertyStore** store) {
    switch (type) {
        case QORCapxStoreType::kDefault:
            return stores.OpenDefaultPropertyStore(STGM_READWRITE, store);
        case QORCapxStoreType::kUser:
            return stores.OpenUserPropertyStore(STGM_READWRITE, store);
        case QORCapxStoreType::kVolatile:
            return stores.OpenVolatilePropertyStore(STGM_READWRITE, store);
    }
    // Reached by a number outside the enumeration; `store` is then left as it was.
    return E_INVALIDARG;
}

}  // namespace

bool QORCapxEndpointStore::Init(const std::string& id) {
    if (id.empty()) {
        return false;
    }
    endpointId = id;
    // FindDevice() has to succeed first: OpenAllStores() then finds both device and id in place
    // and keeps them.
    return FindDevice(endpointId) && OpenAllStores(device.Get());
}

bool QORCapxEndpointStore::FindDevice(const std::string& id) {
    if (id.empty()) {
        return false;
    }
    const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
    // The device held before is released before the lookup, so a failed lookup leaves none.
    return enumerator && SUCCEEDED(enumerator->GetDevice(NarrowToWide(id).c_str(), device.ReleaseAndGetAddressOf()));
}

bool QORCapxEndpointStore::OpenAllStores(IMMDevice* endpointDevice) {
    if (!device) {
        device = endpointDevice;
    }
    if (endpointId.empty() && !QORGetEndpointId(endpointDevice, endpointId)) {
        return false;
    }
    const std::vector<QORCapxKeyRow>& rows = GetPropertyKeyTable();
    // Many rows share a store. Ids 501 and 601 both belong to the EFX class, so the later row is
    // answered from the cache and activates nothing.
    return std::all_of(rows.begin(), rows.end(),
                       [this](const QORCapxKeyRow& row) { return OpenStore(row.apoClass, row.storeType); });
}

bool QORCapxEndpointStore::OpenStore(const GUID& apoClass, QORCapxStoreType storeType) {
    // The cache key holds no endpoint id, so one object must serve one endpoint.
    if (CachedStore(apoClass, storeType) != nullptr) {
        return true;
    }
    if (!device) {
        return false;
    }
    const ComPtr<IAudioSystemEffectsPropertyStore> stores = ActivateStores(*device.Get(), apoClass);
    ComPtr<IPropertyStore> store;
    if (!stores || FAILED(OpenStoreOfType(*stores.Get(), storeType, &store))) {
        return false;
    }
    // Reached only after a successful opening. A store that failed leaves no entry and is tried
    // again at the next call.
    cache.push_back({apoClass, storeType, std::move(store)});
    return true;
}

bool QORCapxEndpointStore::GetValue(const std::wstring& keyText, PROPVARIANT* out) {
    PROPERTYKEY key{};
    IPropertyStore* store = FindStore(keyText, key);
    return store != nullptr && SUCCEEDED(store->GetValue(key, out));
}

bool QORCapxEndpointStore::SetValue(const std::wstring& keyText, const PROPVARIANT* value) {
    PROPERTYKEY key{};
    IPropertyStore* store = FindStore(keyText, key);
    // Deliberately without a Commit.
    return store != nullptr && SUCCEEDED(store->SetValue(key, *value));
}

IPropertyStore* QORCapxEndpointStore::CachedStore(const GUID& apoClass, QORCapxStoreType storeType) const {
    for (const OpenedStore& opened : cache) {
        if (opened.apoClass == apoClass && opened.storeType == storeType) {
            // Borrowed: the cache keeps the reference, so callers must not release the pointer or
            // use it after this object is gone.
            return opened.store.Get();
        }
    }
    return nullptr;
}

IPropertyStore* QORCapxEndpointStore::FindStore(const std::wstring& keyText, PROPERTYKEY& key) const {
    for (const QORCapxKeyRow& row : GetPropertyKeyTable()) {
        // The text is parsed only after it has matched a row, so an unknown text leaves `key`
        // untouched.
        if (row.keyText == keyText && SUCCEEDED(PSPropertyKeyFromString(keyText.c_str(), &key))) {
            return CachedStore(row.apoClass, row.storeType);
        }
    }
    return nullptr;
}
