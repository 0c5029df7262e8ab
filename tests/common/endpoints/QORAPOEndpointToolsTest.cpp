#include "common/endpoints/QORAPOEndpointTools.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "common/win/PolicyConfig.h"
#include "support/machine/AudioMachine.h"

namespace test {
namespace {

class Listener : public IQORAPOEndpointListener {
public:
    void OnEndpointChange(uint32_t code) override {
        whenCalled();
        const std::lock_guard lock(mutex);
        codes.push_back(code);
        arrived.notify_all();
    }

    /// The oldest code not yet taken; -1 when none arrives in time.
    int Take(std::chrono::milliseconds patience = std::chrono::seconds(4)) {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, patience, [this] { return !codes.empty(); })) {
            return -1;
        }
        const int code = codes.front();
        codes.pop_front();
        return code;
    }

    bool HeardNothing() { return Take(std::chrono::milliseconds(30)) == -1; }

    std::function<void()> whenCalled = [] {};

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<int> codes;
};

std::vector<std::wstring> ListedIds() {
    std::vector<QORAPOEndpointInfo> endpoints(1);
    const bool found = QORAPOEndpointTools().GetEndpoints(endpoints);
    EXPECT_EQ(found, !endpoints.empty());
    std::vector<std::wstring> ids;
    for (const QORAPOEndpointInfo& endpoint : endpoints) {
        ids.push_back(endpoint.deviceId);
    }
    return ids;
}

TEST(QORAPOEndpointToolsTest, ListsRenderEndpointsOfEveryStateThatCanBeDescribed) {
    AudioMachine machine;
    EXPECT_TRUE(ListedIds().empty());

    machine.AddEndpoint({.flow = eCapture});
    machine.AddAdapter(L"{2}.filter");
    machine.registry.DeleteKey(machine.AddEndpoint().PropertiesKey());
    std::vector<std::wstring> expected;
    for (DWORD state : {DEVICE_STATE_ACTIVE, DEVICE_STATE_DISABLED, DEVICE_STATE_NOTPRESENT, DEVICE_STATE_UNPLUGGED}) {
        expected.push_back(machine.AddEndpoint({.state = state}).id);
    }
    EXPECT_EQ(ListedIds(), expected);

    expected.resize(2);
    for (const char* call : {"IMMDeviceCollection::Item", "IMMDevice::GetState"}) {
        machine.faults.Reset();
        machine.faults.Fail(call, E_FAIL, 3, 1);
        EXPECT_EQ(ListedIds(), expected) << call << " must end the listing and keep what was found";
    }
}

TEST(QORAPOEndpointToolsTest, ListingSurvivesTheFailureOfAnyCall) {
    AudioMachine machine;
    const std::wstring id = machine.AddEndpoint().id;
    size_t n = 0;
    do {
        machine.faults.Reset();
        machine.faults.FailNthCall(++n);
        const std::vector<std::wstring> ids = ListedIds();
        EXPECT_TRUE(ids.empty() || ids == std::vector{id}) << machine.faults.LastFailedCall();
        EXPECT_EQ(machine.faults.LiveReferences(), 0) << machine.faults.LastFailedCall();
    } while (!machine.faults.LastFailedCall().empty());
    EXPECT_GT(n, 10u);
}

TEST(QORAPOEndpointToolsTest, ListsFromSeveralApartmentsAtOnce) {
    AudioMachine machine;
    const std::wstring id = machine.AddEndpoint().id;
    std::vector<std::jthread> threads;
    for (COINIT model : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED, COINIT_MULTITHREADED}) {
        threads.emplace_back([&, model] {
            for (int round = 0; round < 10; ++round) {
                const AudioMachine::Apartment apartment(machine, model);
                EXPECT_EQ(ListedIds(), std::vector{id});
            }
        });
    }
}

TEST(QORAPOEndpointToolsTest, SetsTheConsoleDefaultAndDescribesTheMultimediaDefault) {
    AudioMachine machine;
    QORAPOEndpointTools tools;
    QORAPOEndpointInfo info;
    EXPECT_FALSE(tools.DescribeDefaultEndpoint(info));
    EXPECT_FALSE(tools.SetDefaultEndpoint(info));

    SimulatedEndpoint& first = machine.AddEndpoint();
    SimulatedEndpoint& second = machine.AddEndpoint();
    machine.service.SetDefaultEndpoint(second, eMultimedia);
    ASSERT_TRUE(tools.DescribeDefaultEndpoint(info));
    EXPECT_EQ(info.deviceId, second.id);

    EXPECT_TRUE(tools.SetDefaultEndpoint(info));
    EXPECT_EQ(machine.service.DefaultEndpoint(eRender, eConsole), &second);
    EXPECT_EQ(machine.service.DefaultEndpoint(eRender, eCommunications), &first);

    machine.faults.Fail("CoCreateInstance(PolicyConfig)");
    EXPECT_FALSE(tools.SetDefaultEndpoint(info));

    // The simulation shares our declaration of the class and interface, so only this shows that Windows would get the
    // right call. GCC keeps a virtual member as its offset in the table plus one.
    EXPECT_EQ(GuidText(kPolicyConfigClass), L"{294935CE-F637-4E7C-A41B-AB255460B862}");
    EXPECT_EQ(GuidText(__uuidof(IAudioPolicyConfig)), L"{568B9108-44BF-40B4-9006-86AFE5B5A620}");
    const auto member = std::bit_cast<std::array<size_t, 2>>(&IAudioPolicyConfig::SetDefaultEndpoint);
    EXPECT_EQ((member[0] - 1) / sizeof(void*), 12u);
}

TEST(QORAPOEndpointToolsTest, IsANotificationClientThatCountsNoReferences) {
    AudioMachine machine;
    QORAPOEndpointTools tools;
    for (const IID& iid : {__uuidof(IUnknown), __uuidof(IMMNotificationClient)}) {
        void* object = nullptr;
        EXPECT_EQ(tools.QueryInterface(iid, &object), S_OK);
        EXPECT_EQ(object, static_cast<IMMNotificationClient*>(&tools));
        EXPECT_EQ(tools.QueryInterface(iid, nullptr), E_NOINTERFACE);
        EXPECT_EQ(tools.QueryInterface(__uuidof(IMMDeviceEnumerator), &object), E_NOINTERFACE);
        EXPECT_EQ(tools.Release(), 1u);
    }
    EXPECT_EQ(tools.AddRef(), 2u);
}

TEST(QORAPOEndpointToolsTest, TellsListenersOfChangesWhileWatching) {
    AudioMachine machine;
    SimulatedEndpoint& endpoint = machine.AddEndpoint();
    Listener listener;
    QORAPOEndpointTools tools;
    tools.AddListener(&listener);
    EXPECT_EQ(machine.service.ClientCount(), 0u) << "the first listener does not start the watch";
    ASSERT_TRUE(tools.StartWatching());

    for (const auto& [state, code] : {std::pair{1, 2}, {2, 1}, {8, 2}, {4, 1}}) {
        machine.service.SetState(endpoint, state);
        EXPECT_EQ(listener.Take(), code) << state;
    }
    machine.service.SetDefaultEndpoint(endpoint, eCommunications);
    EXPECT_EQ(listener.Take(), 0);
    machine.service.SetProperty(endpoint, PropertyKey(L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5"), 1u);
    EXPECT_EQ(listener.Take(), 3);

    machine.service.SetState(endpoint, 3);
    machine.service.SetProperty(endpoint, PropertyKey(L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},6"), 1u);
    machine.service.SetProperty(endpoint, PropertyKey(EffectValueName(5)), 1u);
    EXPECT_TRUE(listener.HeardNothing());

    EXPECT_TRUE(tools.StopWatching());
    EXPECT_FALSE(tools.StopWatching());
    machine.faults.Fail("IMMDeviceEnumerator::RegisterEndpointNotificationCallback");
    EXPECT_FALSE(tools.StartWatching());
    machine.service.SetState(endpoint, DEVICE_STATE_ACTIVE);
    EXPECT_TRUE(listener.HeardNothing());
}

TEST(QORAPOEndpointToolsTest, ListenersMayChangeWhileWatching) {
    AudioMachine machine;
    SimulatedEndpoint& endpoint = machine.AddEndpoint();
    Listener listeners[3];  // Called in this order, which is that of their addresses.
    {
        QORAPOEndpointTools tools;
        listeners[0].whenCalled = [&] {
            tools.RemoveListener(&listeners[0]);
            tools.RemoveListener(&listeners[1]);
            tools.AddListener(&listeners[2]);
        };
        tools.AddListener(nullptr);
        tools.AddListener(&listeners[0]);
        tools.AddListener(&listeners[1]);
        EXPECT_EQ(machine.service.ClientCount(), 1u) << "further listeners restart the watch";

        machine.service.SetState(endpoint, DEVICE_STATE_DISABLED);
        EXPECT_EQ(listeners[0].Take(), 1);
        EXPECT_EQ(listeners[2].Take(), 1);
        machine.service.SetState(endpoint, DEVICE_STATE_ACTIVE);
        EXPECT_EQ(listeners[2].Take(), 2);
        EXPECT_TRUE(listeners[0].HeardNothing());
        EXPECT_TRUE(listeners[1].HeardNothing());
    }
    EXPECT_EQ(machine.service.ClientCount(), 0u);
}

TEST(QORAPOEndpointToolsTest, AFailedWaitEndsTheWatch) {
    AudioMachine machine;
    EXPECT_FALSE(QORAPOEndpointTools().Run(nullptr, nullptr));
}

}  // namespace
}  // namespace test
