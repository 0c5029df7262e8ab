#include "common/endpoints/QORAPOEndpointTools.h"

#include <iterator>

#include "common/endpoints/AudioDevices.h"
#include "common/win/PolicyConfig.h"

namespace {

/// Windows' switch that turns a device's system effects off.
constexpr PROPERTYKEY kDisableSysFxKey = {
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 5};

/// The render endpoints in every state, up to the first that does not answer.
std::vector<ComPtr<IMMDevice>> ListRenderDevices() {
    const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
    ComPtr<IMMDeviceCollection> collection;
    UINT count = 0;
    if (!enumerator || FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATEMASK_ALL, &collection)) ||
        FAILED(collection->GetCount(&count))) {
        return {};
    }

    std::vector<ComPtr<IMMDevice>> devices;
    for (UINT index = 0; index < count; ++index) {
        ComPtr<IMMDevice> device;
        DWORD state = 0;
        if (FAILED(collection->Item(index, &device)) || FAILED(device->GetState(&state))) {
            break;
        }
        devices.push_back(std::move(device));
    }
    return devices;
}

bool EnsureAutoResetEvent(UniqueHandle& event) {
    if (!event) {
        event.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    }
    return static_cast<bool>(event);
}

}  // namespace

QORAPOEndpointTools::~QORAPOEndpointTools() {
    QORAPOEndpointTools::StopWatching();
}

STDMETHODIMP QORAPOEndpointTools::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_NOINTERFACE;
    }
    const bool known = iid == __uuidof(IMMNotificationClient) || iid == __uuidof(IUnknown);
    *object = known ? static_cast<IMMNotificationClient*>(this) : nullptr;
    return known ? S_OK : E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) QORAPOEndpointTools::AddRef() {
    return 2;
}

STDMETHODIMP_(ULONG) QORAPOEndpointTools::Release() {
    return 1;
}

STDMETHODIMP QORAPOEndpointTools::OnDeviceStateChanged(LPCWSTR /*deviceId*/, DWORD newState) {
    const ComApartment apartment(COINIT_MULTITHREADED);
    if (newState == DEVICE_STATE_ACTIVE || newState == DEVICE_STATE_UNPLUGGED) {
        PostChange(kEndpointAvailable);
    } else if (newState == DEVICE_STATE_DISABLED || newState == DEVICE_STATE_NOTPRESENT) {
        PostChange(kEndpointUnavailable);
    }
    return S_OK;
}

STDMETHODIMP QORAPOEndpointTools::OnDeviceAdded(LPCWSTR /*deviceId*/) {
    return S_OK;
}

STDMETHODIMP QORAPOEndpointTools::OnDeviceRemoved(LPCWSTR /*deviceId*/) {
    return S_OK;
}

STDMETHODIMP QORAPOEndpointTools::OnDefaultDeviceChanged(EDataFlow /*flow*/, ERole /*role*/, LPCWSTR /*deviceId*/) {
    PostChange(kEndpointDefaultChanged);
    return S_OK;
}

STDMETHODIMP QORAPOEndpointTools::OnPropertyValueChanged(LPCWSTR /*deviceId*/, PROPERTYKEY key) {
    if (key.fmtid == kDisableSysFxKey.fmtid && key.pid == kDisableSysFxKey.pid) {
        SetEvent(sysFxEvent.Get());
    }
    return S_OK;
}

bool QORAPOEndpointTools::GetEndpoints(std::vector<QORAPOEndpointInfo>& out) {
    out.clear();
    for (const ComPtr<IMMDevice>& device : ListRenderDevices()) {
        QORAPOEndpointInfo endpoint;
        if (endpoint.SetDevice(device, true)) {
            out.push_back(endpoint);
        }
    }
    return !out.empty();
}

bool QORAPOEndpointTools::SetDefaultEndpoint(const QORAPOEndpointInfo& endpoint) {
    ComPtr<IAudioPolicyConfig> policy;
    return SUCCEEDED(CoCreateInstance(kPolicyConfigClass, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&policy))) &&
           SUCCEEDED(policy->SetDefaultEndpoint(endpoint.deviceId.c_str(), eConsole));
}

bool QORAPOEndpointTools::DescribeDefaultEndpoint(QORAPOEndpointInfo& out) {
    const ComPtr<IMMDevice> device = GetDefaultRenderDevice();
    return device && out.SetDevice(device, true);
}

void QORAPOEndpointTools::AddListener(IQORAPOEndpointListener* listener) {
    // The watch thread cannot wait for its own end, and is watching anyway.
    if (HasListeners() && !watchThread.IsCurrentThread()) {
        StartWatching();
    }
    const std::lock_guard lock(listenersMutex);
    listeners[listener] = true;
}

void QORAPOEndpointTools::RemoveListener(IQORAPOEndpointListener* listener) {
    const std::lock_guard lock(listenersMutex);
    listeners[listener] = false;
}

bool QORAPOEndpointTools::StartWatching() {
    StopWatching();
    if (!EnsureAutoResetEvent(changeEvent) || !EnsureAutoResetEvent(sysFxEvent)) {
        return false;
    }
    const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
    return enumerator && SUCCEEDED(enumerator->RegisterEndpointNotificationCallback(this)) && watchThread.Start(this);
}

bool QORAPOEndpointTools::StopWatching() {
    watchThread.Stop(QORThreadBasic::kDefaultTimeoutMs);
    const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
    return enumerator && SUCCEEDED(enumerator->UnregisterEndpointNotificationCallback(this));
}

void QORAPOEndpointTools::NotifyListeners(uint32_t code) {
    std::unique_lock lock(listenersMutex);
    // Entries are never erased, so the walk survives whatever happens to the map while the lock is let go.
    for (const auto& [listener, enabled] : listeners) {
        if (listener != nullptr && enabled) {
            lock.unlock();
            listener->OnEndpointChange(code);
            lock.lock();
        }
    }
}

bool QORAPOEndpointTools::Run(QORThreadBasic* /*thread*/, HANDLE stopEvent) {
    enum : DWORD { kStopped = WAIT_OBJECT_0, kChanged, kSysFxChanged };
    const HANDLE events[] = {stopEvent, changeEvent.Get(), sysFxEvent.Get()};
    for (;;) {
        switch (WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE)) {
            case kStopped:
                return true;
            case kChanged:
                if (const uint32_t code = pendingCode; code < kEndpointNoChange) {
                    NotifyListeners(code);
                }
                break;
            case kSysFxChanged:
                NotifyListeners(kEndpointSysFxChanged);
                break;
            default:
                return false;  // Waiting again would fail again, at once and for ever.
        }
    }
}

void QORAPOEndpointTools::PostChange(QORAPOEndpointChange code) {
    pendingCode = code;
    SetEvent(changeEvent.Get());
}

bool QORAPOEndpointTools::HasListeners() {
    const std::lock_guard lock(listenersMutex);
    return !listeners.empty();
}
