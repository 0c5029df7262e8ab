// A client's main road, walked once for every call into the machine that can fail on it.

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
            // A DSP that refuses fails this call though the switch is saved, so a failure tells nothing.
            saved.processing = SUCCEEDED(endpoint->put_APOOnOff(round % 2)) ? round % 2 : kUnknown;
        } catch (const ComFailure& failure) {
            EXPECT_FALSE(machine.faults.LastFailedCall().empty()) << failure.what();
        }
    }

    /// An endpoint object reads the stored mode on every request, and makes a new object for it.
    void ExpectFoundByNewObjects(const Endpoint& endpoint, const Saved& saved) {
        machine.registry.MakeWritable(speakers->SettingsKey());
        EXPECT_EQ(NameOf(CurrentMode(endpoint)), saved.mode);
        EXPECT_EQ(ValueOf(FindMode(endpoint, Movie().Key()), kLowDecay), saved.decay);
        if (saved.processing != kUnknown) {
            EXPECT_EQ(Get(endpoint, &IQOREndpointInfo4::get_APOOnOff), saved.processing);
        }
        Must(endpoint->SetDefault());
    }

    static constexpr LONG kUnknown = -1;
    ComPtr<IQORAPOSystem> system = library.Create<IQORAPOSystem>(CLSID_QORAPOSystem);
};

TEST_P(FailingCallsTest, NothingLeaksAndWhatWasReportedSavedIsThere) {
    const Endpoint witness = InstallOn(GetParam().platform, GetParam().apoStores);
    const long references = machine.faults.LiveReferences();
    Must(system->InitializeSystem(nullptr));

    Saved saved;
    LONG failures = 0;
    for (bool failed = true; failed && !HasFailure(); failures += failed) {
        machine.faults.FailNthCall(failures + 1);
        saved.mode = Music().Key();
        WalkMainRoad(failures, saved);

        const std::string call = machine.faults.LastFailedCall();
        SCOPED_TRACE("call " + std::to_string(failures + 1) + ", " + call);
        failed = !call.empty();
        machine.faults.Reset();
        EXPECT_EQ(machine.faults.LiveReferences(), references);
        ExpectFoundByNewObjects(witness, saved);
    }
    // The last walk met no failure.
    EXPECT_GT(failures, 50);
    EXPECT_EQ(saved.decay, GetParam().readOnlySettings ? 300 : 100 + failures);
    RecordProperty("calls", static_cast<int>(failures));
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
