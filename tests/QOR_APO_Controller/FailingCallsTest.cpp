// A client's main road, walked once for every call into the machine that can fail on it.

#include <set>
#include <string>

#include "QOR_APO_Controller/OffloadTest.h"

namespace test {
namespace {

struct Machine {
    const char* name;
    Platform platform;
    bool apoStores;
    bool readOnlySettings;
};

class FailingCallsTest : public OffloadTest, public testing::WithParamInterface<Machine> {
protected:
    /// What the client was told is saved.
    struct Saved {
        std::wstring mode = Music().Key();
        LONG decay = 300;
        LONG processing = 1;
    };

    /// Goes on as far as it has objects to go on with.
    void WalkMainRoad(LONG round, Saved& saved) {
        try {
            const ComPtr<IQOREndpointEnumerator> endpoints = Get(system, &IQORAPOSystem::EnumerateQOREndpoints);
            if (GetParam().readOnlySettings) {
                machine.registry.MakeReadOnly(speakers->SettingsKey());
            }
            const Endpoint endpoint = NextEndpoint(endpoints);
            const Mode movie = FindMode(endpoint, Movie().Key());
            if (SUCCEEDED(endpoint->put_OpMode(movie.Get()))) {
                saved.mode = Movie().Key();
            }
            if (SUCCEEDED(SetValue(movie, kLowDecay, 100 + round))) {
                saved.decay = 100 + round;
            }
            // Off and on again, so that every walk takes the same road. A DSP that refuses fails this call though the
            // switch is saved, so a failure tells nothing.
            endpoint->put_APOOnOff(FALSE);
            saved.processing = SUCCEEDED(endpoint->put_APOOnOff(TRUE)) ? TRUE : kUnknown;
        } catch (const ComFailure& failure) {
            EXPECT_FALSE(machine.faults.LastFailedCall().empty()) << failure.what();
        }
    }

    /// Reads with a new endpoint object, and then selects the default mode again through the old one.
    void ExpectFoundByNewObjects(const Endpoint& witness, const Saved& saved) {
        machine.registry.MakeWritable(speakers->SettingsKey());
        const Endpoint endpoint = library.OpenEndpoint();
        EXPECT_EQ(NameOf(CurrentMode(endpoint)), saved.mode);
        EXPECT_EQ(ValueOf(FindMode(endpoint, Movie().Key()), kLowDecay), saved.decay);
        if (saved.processing != kUnknown) {
            EXPECT_EQ(Get(endpoint, &IQOREndpointInfo4::get_APOOnOff), saved.processing);
        }
        Must(witness->SetDefault());
    }

    static constexpr LONG kUnknown = -1;
    ComPtr<IQORAPOSystem> system = library.Create<IQORAPOSystem>(CLSID_QORAPOSystem);
};

TEST_P(FailingCallsTest, NothingLeaksAndWhatWasReportedSavedIsThere) {
    const Endpoint witness = InstallOn(GetParam().platform, GetParam().apoStores);
    const long references = machine.faults.LiveReferences();
    Must(system->InitializeSystem(nullptr));

    // A walk without failures gives the length of the road, once the process has filled its caches.
    Saved saved;
    machine.faults.Reset();
    WalkMainRoad(0, saved);
    const size_t roadCalls = machine.faults.Calls();
    const std::set<std::string, std::less<>> roadCallNames = machine.faults.CallNames();
    EXPECT_EQ(machine.faults.LiveReferences(), references);
    ExpectFoundByNewObjects(witness, saved);
    ASSERT_GT(roadCalls, 50U);

    std::set<std::string, std::less<>> failedCallNames;
    size_t n = 1;
    for (bool failed = true; failed && !HasFailure(); n += failed) {
        machine.faults.FailNthCall(n);
        saved.mode = Music().Key();
        WalkMainRoad(static_cast<LONG>(n), saved);

        const std::string call = machine.faults.LastFailedCall();
        SCOPED_TRACE("call " + std::to_string(n) + ", " + call);
        failed = !call.empty();
        failedCallNames.insert(call);
        machine.faults.Reset();
        EXPECT_EQ(machine.faults.LiveReferences(), references);
        ExpectFoundByNewObjects(witness, saved);
    }
    if (HasFailure()) {
        return;
    }
    // The sweep failed each call of the road once, so every kind of call on it, the DSP driver's included. The last
    // walk met no failure.
    EXPECT_EQ(n - 1, roadCalls);
    failedCallNames.erase("");
    EXPECT_EQ(failedCallNames, roadCallNames);
    EXPECT_EQ(saved.decay, GetParam().readOnlySettings ? 300 : 100 + static_cast<LONG>(n));
    RecordProperty("calls", static_cast<int>(roadCalls));
}

INSTANTIATE_TEST_SUITE_P(, FailingCallsTest,
                         testing::Values(Machine{"IntelCmlWithApoStores", kIntelCml, true, false},
                                         Machine{"IntelAdlWithRegistry", kIntelAdl, false, false},
                                         Machine{"AmdWithApoStores", kAmd, true, false},
                                         Machine{"AmdWithApoStoresReadOnly", kAmd, true, true},
                                         Machine{"NoDspWithRegistryReadOnly", kNoDsp, false, true}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace test
