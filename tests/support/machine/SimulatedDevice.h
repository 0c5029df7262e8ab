#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/machine/SimulatedPropertyStore.h"

#include <mmdeviceapi.h>

namespace test {

/// What an IMMDevice stands for: an endpoint, or an adapter's filter, which only GetDevice finds.
class SimulatedDevice {
public:
    /// Serves IMMDevice::Activate for one interface; `parameters` may be null. It usually ends in HandOutAs.
    using Activator = std::function<HRESULT(REFIID iid, const PROPVARIANT* parameters, void** object)>;

    /// Only an endpoint has a data flow.
    SimulatedDevice(FaultInjector& injector, std::wstring deviceId, std::optional<EDataFlow> dataFlow = std::nullopt);
    virtual ~SimulatedDevice() = default;

    /// Offers one more interface, in place of an earlier offer of it. Whatever the activator captures lives as long as
    /// the machine.
    void OnActivate(REFIID iid, Activator activator);
    HRESULT Activate(REFIID iid, const PROPVARIANT* parameters, void** object) const;

    /// A new IMMDevice for this device, as the enumerator would hand it out.
    ComPtr<IMMDevice> Open();

    FaultInjector& faults;
    const std::wstring id;
    const std::optional<EDataFlow> flow;
    std::atomic<DWORD> state = DEVICE_STATE_ACTIVE;
    SimulatedPropertyStore properties;  ///< Behind IMMDevice::OpenPropertyStore.

private:
    std::vector<std::pair<IID, Activator>> activators;
};

}  // namespace test
