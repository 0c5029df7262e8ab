// Discovery and single requests of the two driver interfaces.
#include "QOR_APO_Controller/dsp/DspClient.h"
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDriverInterface.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDriverInterface_CNL.h"
#include "support/dsp/SimulatedAmdDsp.h"
#include "support/dsp/SimulatedIntelDsp.h"

namespace test {
namespace {

using IntelDriver = QORAPOIntelDriverInterface_CNL;

// The constructor reports through `status` and the object dies on return, so only the result of
// discovery comes back. Starting from E_UNEXPECTED keeps a constructor that leaves `status` alone
// from passing as a success.
HRESULT DiscoverIntel(const std::wstring& id) {
    HRESULT status = E_UNEXPECTED;
    const IntelDriver driver(status, nullptr, id);
    return status;
}

HRESULT DiscoverAmd(const std::wstring& id) {
    HRESULT status = E_UNEXPECTED;
    const QORAPOAmdDriverInterface driver(status, id);
    return status;
}

/// Ways to spoil a reply that begins with a size word.
const std::function<void(KsCall&)> kSpoilers[] = {
    [](KsCall& call) { call.returned = 0; },
    [](KsCall& call) { call.returned -= 1; },
    [](KsCall& call) { call.returned = 0xFFFFFFF0; },
    [](KsCall& call) { std::fill_n(call.data.begin(), std::min<size_t>(call.data.size(), 4), 0xFF); },
};

// Installs a hook that spoils just the requests called `name` and lets others through. It captures
// by copy, because the hook outlives the arguments, and it stays in `dsp` until another hook or
// nullptr replaces it.
void Spoil(SimulatedDsp& dsp, const std::string& name, const std::function<void(KsCall&)>& spoiler) {
    dsp.tamper = [=](const std::string& request, KsCall& call) {
        if (request == name) {
            spoiler(call);
        }
    };
}

TEST(DspDiscovery, BothVendorsFollowTheSameTopologies) {
    struct Case {
        const char* what;
        std::function<void(SimulatedTopology&)> rewire;
        HRESULT expected;
    };
    const Case cases[] = {
        {"as built", [](auto&) {}, S_OK},
        {"a dead end before the way",
         [](auto& t) {
             // The dead end is listed first, and discovery must fail even though the volume after
             // it leads on.
             t.jack.incoming = {&t.topologyFilter.Add(SimulatedPart::kPlainSubunit, 9), &t.volume};
         },
         E_FAIL},
        {"an unplugged bridge", [](auto& t) { t.topologyBridge.connectedTo = nullptr; }, E_FAIL},
        {"no part at all",
         [](auto& t) {
             t.plug.connectedTo = nullptr;
             t.plug.connectorType = Software_IO;
         },
         E_FAIL},
        {"parts in a loop that forks",
         [](auto& t) {
             // The engine lists itself twice before the host pin. A walk that followed both
             // entries at each step would double its work at every level, so this case also proves
             // that the search ends.
             t.engine.incoming = {&t.engine, &t.engine, &t.hostPin};
         },
         E_FAIL},
        {"connectors in a loop", [](auto& t) { t.topologyBridge.connectedTo = &t.jack; }, E_FAIL},
    };
    DspClient client;
    for (const Case& topologyCase : cases) {
        // Each vendor gets an endpoint of its own for each case, so neither the rewiring nor a
        // selection made earlier can leak into the next run.
        for (const bool intel : {true, false}) {
            SCOPED_TRACE(std::string(topologyCase.what) + (intel ? ", Intel" : ", AMD"));
            SimulatedEndpoint& endpoint = client.AddEndpoint();
            SimulatedTopology& topology =
                intel ? AddIntelDsp(client.machine, endpoint).topology : AddAmdDsp(client.machine, endpoint).topology;
            topologyCase.rewire(topology);
            EXPECT_EQ(intel ? DiscoverIntel(endpoint.id) : DiscoverAmd(endpoint.id), topologyCase.expected);
            if (topologyCase.expected == S_OK) {
                // A selector must point at the part through which the walk reached it, on the
                // jack's side: jack, volume, output selector, input selector.
                EXPECT_EQ(topology.outputSelector.selected, topology.volume.localId);
                EXPECT_EQ(topology.inputSelector.selected, topology.outputSelector.localId);
                // A complete way through the topology is not enough: the other vendor's interface
                // must still turn this endpoint down.
                EXPECT_EQ(intel ? DiscoverAmd(endpoint.id) : DiscoverIntel(endpoint.id), E_FAIL);
            }
        }
    }
}

TEST(DspDiscovery, ABranchThatFailsGivesWayToTheNext) {
    DspClient client;
    SimulatedTopology& topology = AddAmdDsp(client.machine, client.endpoint).topology;
    topology.jack.incoming = {&topology.volume, &topology.inputSelector};
    // Just the first selection is refused, which is the one behind the volume. The second branch
    // reaches the input selector straight from the jack, so the jack is what it must select.
    client.machine.faults.Fail("Selector::SetSelection", E_FAIL, 0, 1);
    EXPECT_EQ(DiscoverAmd(client.endpoint.id), S_OK);
    EXPECT_EQ(topology.inputSelector.selected, topology.jack.localId);
}

TEST(DspDiscovery, LeavesTheCallersApartmentAsItWas) {
    for (const COINIT model : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        {
            DspClient client(model);
            AddAmdDsp(client.machine, client.endpoint);
            // The first discovery fails at its first call, so the early way out is checked for a
            // balanced apartment as well as the successful one.
            client.machine.faults.FailNthCall(1, E_OUTOFMEMORY);
            EXPECT_EQ(DiscoverIntel(client.endpoint.id), E_OUTOFMEMORY);
            EXPECT_EQ(DiscoverAmd(client.endpoint.id), S_OK);
        }
        APTTYPE type;
        APTTYPEQUALIFIER qualifier;
        // COM counts initialisations per thread. Once the client is gone, one that a driver had
        // left open would keep the apartment alive, and this call would succeed.
        EXPECT_EQ(CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED);
    }
}

TEST(IntelDriverInterface, TriesTheCandidatePinsInAscendingOrder) {
    struct Case {
        IntelDspOptions options;
        std::set<uint32_t> pins;
        uint8_t apiVersion;
        HRESULT expected;
        const char* order;
    };
    const IntelDspOptions fallback{.answersPinQuery = false};
    // `order` logs the requests with the pin they went to. Without the pin query the candidates
    // are 0, then 1, and the first that answers the version request is taken. Version 0 ends
    // discovery with E_NOTIMPL at pin 0, although pin 1 would answer too. If neither pin answers,
    // no module list is requested.
    const Case cases[] = {
        {{}, {0, 1}, 1, S_OK, "pin? pin? version@1 modules@1 modules@1"},
        {fallback, {1}, 1, S_OK, "version@0 version@1 modules@1 modules@1"},
        {fallback, {0, 1}, 1, S_OK, "version@0 modules@0 modules@0"},
        {fallback, {SimulatedTopology::kCapturePin}, 1, E_FAIL, "version@0 version@1"},
        {fallback, {0, 1}, 0, E_NOTIMPL, "version@0"},
    };
    DspClient client;
    for (const Case& pinCase : cases) {
        SimulatedEndpoint& endpoint = client.AddEndpoint();
        SimulatedIntelDsp& dsp = AddIntelDsp(client.machine, endpoint, pinCase.options);
        dsp.answeringPins = pinCase.pins;
        dsp.apiVersion = pinCase.apiVersion;
        EXPECT_EQ(DiscoverIntel(endpoint.id), pinCase.expected) << pinCase.order;
        EXPECT_EQ(dsp.TakeOrder(), pinCase.order);
    }
    EXPECT_EQ(DiscoverIntel(L"no such device"), E_NOTFOUND);
}

TEST(IntelDriverInterface, StaysClosedWithoutAModuleThatItKnows) {
    DspClient client;
    SimulatedIntelDsp& dsp = AddIntelDsp(client.machine, client.endpoint, {.platform = IntelPlatform::kUnknown});
    // S_OK at the start means that the E_FAIL below has to come from the constructor.
    HRESULT status = S_OK;
    IntelDriver driver(status, nullptr, client.endpoint.id);
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(driver.GetPlatType(), APO);
    std::string name;
    std::string version;
    EXPECT_TRUE(driver.GetModuleInfo(status, name, version));
    EXPECT_EQ(name, "Orvix");

    // Empties the log of discovery, so that the empty order at the end proves that none of the
    // five calls below reached the driver.
    dsp.TakeOrder();
    uint8_t byte = 1;
    EXPECT_EQ(driver.IsPPModuleInstantiated(byte), E_FAIL);
    EXPECT_EQ(byte, 0);
    EXPECT_FALSE(driver.GetPPModuleStatus(status, byte, 0));
    EXPECT_FALSE(driver.SetPPModuleStatus(status, 1, 0));
    EXPECT_FALSE(driver.GetParameter(status, IsstDspParamId::kMain, {&byte, 1}, 0));
    EXPECT_FALSE(driver.SetParameter(status, IsstDspParamId::kMain, {&byte, 1}, 0));
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(dsp.TakeOrder(), "");
}

TEST(IntelDriverInterface, RefusesWhatDoesNotFitAndReleasesTheEventOnce) {
    DspClient client;
    const UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    for (const bool acx : {false, true}) {
        SimulatedEndpoint& endpoint = client.AddEndpoint();
        SimulatedIntelDsp& dsp = AddIntelDsp(client.machine, endpoint, {.acx = acx});
        {
            HRESULT status = E_FAIL;
            IntelDriver driver(status, event.Get(), endpoint.id);
            EXPECT_TRUE(driver.SetParameter(status, IsstDspParamId::kMain, Pattern(0, 64000), 1));
            // 64000 bytes is the largest parameter. The refused one has another pattern, so the
            // read further down would show if any of it had been stored.
            EXPECT_FALSE(driver.SetParameter(status, IsstDspParamId::kMain, Pattern(1, 64001), 1));
            EXPECT_EQ(status, E_INVALIDARG);

            Bytes buffer(64000);
            EXPECT_FALSE(driver.GetParameter(status, IsstDspParamId::kMain, std::span(buffer).first(63999), 1));
            for (const auto& spoiler : kSpoilers) {
                Spoil(dsp, "r0", spoiler);
                EXPECT_FALSE(driver.GetParameter(status, IsstDspParamId::kMain, buffer, 1));
            }
            // The buffer is still all zeros, so a refused reply must be detected before anything
            // is copied out of it.
            EXPECT_TRUE(IsZeroFrom(buffer, 0));
            dsp.tamper = nullptr;
            EXPECT_TRUE(driver.GetParameter(status, IsstDspParamId::kMain, buffer, 1));
            EXPECT_TRUE(buffer == Pattern(0, 64000));

            // The log is emptied before the release. After the scope it must hold a single
            // "event-", which shows that the destructor does not release the event a second time.
            dsp.TakeOrder();
            EXPECT_EQ(driver.ReleaseEvent(), S_OK);
        }
        EXPECT_EQ(dsp.TakeOrder(), "event-");

        for (const auto& spoiler : kSpoilers) {
            // The two variants get their module list through different requests, and a spoiled
            // list must end discovery in both.
            Spoil(dsp, acx ? "acx?" : "modules@1", spoiler);
            EXPECT_EQ(DiscoverIntel(endpoint.id), E_FAIL);
        }
    }
}

TEST(AmdDriverInterface, TakesTheFirstMatchingEndpointThatAnswers) {
    DspClient client;
    client.endpoint.properties.Erase(PropertyKey(L"{1DA5D803-D492-4EDD-8C23-E0C0FFEE7F0E},4"));
    const auto addAmd = [&](const wchar_t* guid, DWORD state) -> SimulatedAmdDsp& {
        return AddAmdDsp(client.machine, client.machine.AddEndpoint({.guid = guid, .state = state}));
    };
    // Its id differs from the wanted one in the wanted one's last character.
    SimulatedAmdDsp& similar = addAmd(L"{abcdef00-0001-0000-0000-000000000005}", DEVICE_STATE_ACTIVE);
    SimulatedAmdDsp& gone = addAmd(L"{abcdef00-0000-0000-0000-000000000001}", DEVICE_STATE_NOTPRESENT);
    SimulatedAmdDsp& silent = addAmd(L"{abcdef00-0000-0000-0000-000000000002}", DEVICE_STATE_ACTIVE);
    SimulatedAmdDsp& first = addAmd(L"{abcdef00-0000-0000-0000-000000000003}", DEVICE_STATE_UNPLUGGED);
    SimulatedAmdDsp& second = addAmd(L"{abcdef00-0000-0000-0000-000000000004}", DEVICE_STATE_ACTIVE);
    silent.present = false;

    HRESULT status = E_FAIL;
    // The id is a prefix in upper case while the endpoints use lower case, so matching ignores
    // case and goes by the start of the id.
    QORAPOAmdDriverInterface driver(status, L"{0.0.0.00000000}.{ABCDEF00-0000");
    EXPECT_EQ(status, S_OK);
    EXPECT_TRUE(driver.SetParameter(status, AcpDspParamId::kActiveEq, Pattern(0, 4092)));
    EXPECT_FALSE(driver.SetParameter(status, AcpDspParamId::kActiveEq, Pattern(0, 4093)));
    // The similar id and the endpoint that is not present are not asked at all. The silent one is
    // probed and passed over, the unplugged one answers and is taken, and the second is not
    // reached. The single w20 shows that the block of 4093 bytes was refused before any request.
    EXPECT_EQ(similar.TakeOrder() + "|" + gone.TakeOrder() + "|" + silent.TakeOrder() + "|" + first.TakeOrder() + "|" +
                  second.TakeOrder(),
              "||probe|probe w20|");

    Bytes block;
    EXPECT_TRUE(driver.GetParameter(status, AcpDspParamId::kActiveEq, block));
    EXPECT_EQ(block, Pattern(0, 4092));
    // A parameter that was not written reads as a success with an empty block, and the 4092 bytes
    // from the read before must be gone.
    EXPECT_TRUE(driver.GetParameter(status, AcpDspParamId::kMultirate, block));
    EXPECT_TRUE(block.empty());
    for (const auto& spoiler : kSpoilers) {
        Spoil(first, "r20", spoiler);
        EXPECT_FALSE(driver.GetParameter(status, AcpDspParamId::kActiveEq, block));
    }
}

}  // namespace
}  // namespace test
