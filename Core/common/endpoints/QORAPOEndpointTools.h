#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "common/QORMutex.h"
#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/win/QORThreadBasic.h"

/// What listeners are told.
enum QORAPOEndpointChange : uint32_t {
    kEndpointDefaultChanged = 0,  ///< For any data flow and role.
    kEndpointUnavailable = 1,     ///< A device became disabled or not present.
    kEndpointAvailable = 2,       ///< A device became active or was unplugged.
    kEndpointSysFxChanged = 3,    ///< A device's system effects were switched on or off.
    kEndpointNoChange = 4,        ///< Never delivered.
};

class IQORAPOEndpointListener {
public:
    virtual ~IQORAPOEndpointListener() = default;
    /// Called on the watch thread with a QORAPOEndpointChange. Of changes in quick succession only the last is told.
    virtual void OnEndpointChange(uint32_t code) = 0;
};

/// Lists and describes the render endpoints, sets the default one, and watches for changes. COM must be initialised on
/// the calling thread. The object belongs to its creator: its COM references count nothing.
class QORAPOEndpointTools : public IMMNotificationClient, public IQORThreadBasicWorker {
public:
    ~QORAPOEndpointTools() override;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // Windows calls these on threads of its own.
    STDMETHODIMP OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState) override;
    STDMETHODIMP OnDeviceAdded(LPCWSTR deviceId) override;
    STDMETHODIMP OnDeviceRemoved(LPCWSTR deviceId) override;
    STDMETHODIMP OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR deviceId) override;
    STDMETHODIMP OnPropertyValueChanged(LPCWSTR deviceId, PROPERTYKEY key) override;

    /// Replaces `out` by the render endpoints, in any state, whose description loads; false when there is none.
    virtual bool GetEndpoints(std::vector<QORAPOEndpointInfo>& out);
    /// For the console role only.
    virtual bool SetDefaultEndpoint(const QORAPOEndpointInfo& endpoint);
    /// Describes the default render endpoint of the multimedia role.
    virtual bool DescribeDefaultEndpoint(QORAPOEndpointInfo& out);

    /// Listeners may be added and removed while watching, also by a listener. Every listener but the very first
    /// (re)starts the watch. A call that is under way may end after RemoveListener: stop watching before destroying
    /// one.
    virtual void AddListener(IQORAPOEndpointListener* listener);
    virtual void RemoveListener(IQORAPOEndpointListener* listener);
    /// Not to be called by a listener.
    virtual bool StartWatching();
    virtual bool StopWatching();
    virtual void NotifyListeners(uint32_t code);

    bool Run(QORThreadBasic* thread, HANDLE stopEvent) override;

private:
    void PostChange(QORAPOEndpointChange code);
    bool HasListeners();

    QORMutex listenersMutex;
    std::map<IQORAPOEndpointListener*, bool> listeners;  ///< Whether each is enabled; entries are never erased.
    QORThreadBasic watchThread;
    UniqueHandle changeEvent;
    UniqueHandle sysFxEvent;
    std::atomic<uint32_t> pendingCode = kEndpointNoChange;
};
