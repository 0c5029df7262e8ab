/*
 * Drives endpoint objects through their COM interfaces against a simulated machine and checks both
 * the results and the values left in the registry. A test installs a configuration, takes an
 * endpoint, and from it reaches modes, controls, enumerators and DSP objects. Much of what is
 * checked concerns state: what one object remembers, what a newly opened object reads afresh, and
 * what survives a switch of configuration. Out parameters are loaded beforehand with a value that
 * cannot be the right answer, so that a getter which writes nothing is noticed. The last fixture
 * binds two DSPs to one endpoint and lets either of them refuse a call.
 */
#include <functional>

#include "QOR_APO_Controller/OffloadTest.h"

namespace test {
namespace {

using EndpointTest = ControllerTest;

TEST_F(EndpointTest, DescribesItselfThroughAllButTheSixthInterface) {
    const Endpoint endpoint = Install();
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo::get_FriendlyName), L"Simulated Audio Speakers");
    EXPECT_STRCASEEQ(testing::PrintToString(Get(endpoint, &IQOREndpointInfo::get_RegistryPath)).c_str(),
                     testing::PrintToString(speakers->SettingsKey()).c_str());
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo4::GetDspOffloadPlatType), APO);
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo5::IsCAPXAPOInstalled), 0);
    // This machine has no DSP bound, and the value is present as 0. That differs from an absent
    // value, which is written StoredValue() and which the test with both DSPs expects here.
    EXPECT_EQ(Stored(142), StoredValue(0U));

    // The 7 has to be overwritten: a getter that returned S_OK without writing would fail the
    // comparison with 0 below.
    ULONG direction = 7;
    EXPECT_EQ(endpoint->get_EndpointProp(kQORAPO_EPProp_Type, &direction), S_OK);
    EXPECT_EQ(direction, 0U);
    EXPECT_EQ(endpoint->get_EndpointProp(kQORAPO_EPProp_Count, &direction), E_INVALIDARG);

    ComPtr<IQORAPOIntelDSP> intel;
    ComPtr<IQORAPOAmdDSP> amd;
    // Both halves count: the call must fail, and the pointer must still be empty afterwards.
    EXPECT_TRUE(FAILED(endpoint->GetIntelInterface(&intel)) && !intel);
    EXPECT_TRUE(FAILED(endpoint->GetAmdInterface(&amd)) && !amd);

    ComPtr<IQOREndpointInfo6> sixth;
    EXPECT_EQ(endpoint.As(&sixth), E_NOINTERFACE);
    // Asking for an older interface gives the very same pointer, so the numbered interfaces are
    // one chain on one object.
    EXPECT_EQ(As<IQOREndpointInfo2>(endpoint).Get(), endpoint.Get());
}

TEST_F(EndpointTest, AnyNumberMayComeForAnEnumeration) {
    const Endpoint endpoint = Install();
    const Mode mode = CurrentMode(endpoint);
    ULONG direction = 0;
    ComPtr<IQORAPOControlEnumerator> controls;
    unsigned char tuning[1] = {};
    unsigned char* data = tuning;
    // A COM client can pass a number that no enumerator has, so the range has to be checked at run
    // time. With -1 the test reaches below the first enumerator, where a check against the upper
    // end alone could miss it.
    EXPECT_EQ(endpoint->SetConfig(static_cast<QORAPOEndpointConfig>(-1)), E_INVALIDARG);
    EXPECT_EQ(endpoint->get_EndpointProp(static_cast<QORAPOEndpointProperty>(-1), &direction), E_INVALIDARG);
    EXPECT_EQ(mode->get_QORAPOControlEnumerator(static_cast<QORAPOControlType>(-1), &controls), E_INVALIDARG);
    // The buffer and its length are usable, which leaves the sample rate as the reason for the
    // refusal.
    EXPECT_EQ(mode->put_HpEQTuning(&data, 1, static_cast<QORAPOSampleRate>(96000)), E_INVALIDARG);

    // Unlike the calls above, this one accepts an unknown mode. It returns S_OK and the second
    // band keeps the +3 dB of the installed mode.
    EXPECT_EQ(mode->SetControls(static_cast<APOMODES>(-1), TRUE), S_OK);
    EXPECT_EQ(Band(502, 2), kPlus3Db);
}

TEST_F(EndpointTest, ReadsTheHeadsetStateWhereTheCodecsDriverLeavesIt) {
    Install();
    const std::wstring own = speakers->PropertiesKey();
    const std::wstring effects = speakers->FxPropertiesKey();
    const std::wstring formFactor = L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},0";
    const std::wstring jack1 = L"{3BA0CD54-830F-4551-A6EB-F3EAB68E3700},1";
    const std::wstring jack4 = L"{3BA0CD54-830F-4551-A6EB-F3EAB68E3700},4";
    const std::wstring olderJack = L"{7840C7E1-1D49-471D-B266-9DAD6C084569},0";
    struct Value {
        std::wstring key, name;
        uint32_t number;
    };
    // Each row gives a vendor and the values present for it. VEN_14F1 goes by the form factor,
    // where 3 and 5 mean connected and 4 does not. VEN_10EC goes by the jacks: one non-zero jack
    // is enough, the effects key goes before the endpoint's own, and jack 1 goes before the older
    // jack value. Vendor text matches in either case. For the long texts, 8 characters of
    // "HDAUDIO\", 239 of filling and 8 of vendor make 255, which fits with the terminator; with
    // 240 the vendor's last character is lost.
    const struct {
        std::wstring vendor;
        std::vector<Value> values;
        HRESULT result;
        LONG connected;
    } cases[] = {
        {L"VEN_14F1", {{own, formFactor, 3}}, S_OK, 1},
        {L"VEN_14F1", {{own, formFactor, 4}}, S_OK, 0},
        {L"VEN_14F1", {{own, formFactor, 5}}, S_OK, 1},
        {L"ven_10ec", {{effects, jack1, 0}, {effects, jack4, 1}}, S_OK, 1},
        {L"VEN_10EC", {{effects, jack1, 0}, {own, jack1, 1}}, S_OK, 0},
        {L"VEN_10EC", {{own, jack1, 1}, {own, olderJack, 0}}, S_OK, 1},
        {L"VEN_10EC", {{own, olderJack, 2}}, S_OK, 1},
        {L"VEN_10EC", {{own, formFactor, 3}}, S_FALSE, 0},
        {L"VEN_111D", {{L"Software\\IDT\\State", L"HP", 1}}, S_OK, 1},
        {L"VEN_1234", {{own, jack1, 1}, {own, formFactor, 3}}, S_FALSE, 0},
        // The instance text is read into 256 characters, its terminator included.
        {std::wstring(239, L'x') + L"VEN_14F1", {{own, formFactor, 3}}, S_OK, 1},
        {std::wstring(240, L'x') + L"VEN_14F1", {{own, formFactor, 3}}, S_FALSE, 0},
    };
    for (const auto& [vendor, values, result, connected] : cases) {
        SCOPED_TRACE(testing::PrintToString(vendor + L' ' + values.front().name));
        machine.registry.Set(own, L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2", RawValue::Text(L"HDAUDIO\\" + vendor));
        for (const Value& value : values) {
            machine.registry.Set(value.key, value.name, RawValue::Dword(value.number));
        }
        // Where the state is unknown the result is S_FALSE and the 7 must still become 0.
        LONG state = 7;
        // A new object is needed for each row, because an object holds on to what it decided about
        // the vendor.
        EXPECT_EQ(library.OpenEndpoint()->get_HeadsetConnected(&state), result);
        EXPECT_EQ(state, connected);
        // The next row must find its own values alone. A form factor left behind, for instance,
        // could answer for a row that expects none.
        for (const Value& value : values) {
            machine.registry.DeleteValue(value.key, value.name);
        }
    }

    // A list is no instance text.
    machine.registry.Set(own, L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2", RawValue::MultiText({L"HDAUDIO\\VEN_14F1"}));
    // The loop has deleted the form factor. It is put back so that the S_FALSE below can come from
    // the type of the instance value and not from a missing form factor.
    machine.registry.Set(own, formFactor, RawValue::Dword(3));
    LONG state = 7;
    EXPECT_EQ(library.OpenEndpoint()->get_HeadsetConnected(&state), S_FALSE);
    EXPECT_EQ(state, 0);
}

TEST_F(EndpointTest, AnObjectKeepsItsVerdictOnTheCodecsVendor) {
    Install();
    const std::wstring own = speakers->PropertiesKey();
    const wchar_t instance[] = L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2";
    machine.registry.Set(own, L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},0", RawValue::Dword(3));
    machine.registry.Set(own, instance, RawValue::Text(L"HDAUDIO\\VEN_1234"));
    const Endpoint endpoint = library.OpenEndpoint();
    LONG state = 7;
    // This call is what settles the verdict: the vendor is looked at here and found unknown.
    EXPECT_EQ(endpoint->get_HeadsetConnected(&state), S_FALSE);

    machine.registry.Set(own, instance, RawValue::Text(L"HDAUDIO\\VEN_14F1"));
    // The registry now names a known vendor, yet the same object still answers S_FALSE. The object
    // opened on the next line reads the new text and answers S_OK.
    EXPECT_EQ(endpoint->get_HeadsetConnected(&state), S_FALSE);
    EXPECT_EQ(library.OpenEndpoint()->get_HeadsetConnected(&state), S_OK);
    EXPECT_EQ(state, 1);

    // A key that cannot be read settles nothing for this vendor's detector: it looks again on the next call.
    const Endpoint later = library.OpenEndpoint();
    // The endpoint is opened while the key can still be read, so the failure falls on the
    // detector's first look and not on the opening.
    machine.registry.MakeUnreadable(own);
    EXPECT_EQ(later->get_HeadsetConnected(&state), S_FALSE);
    machine.registry.MakeWritable(own);
    EXPECT_EQ(later->get_HeadsetConnected(&state), S_OK);
    EXPECT_EQ(state, 1);
}

TEST_F(EndpointTest, TuningModeIsAnnouncedButCreatesNoKey) {
    const std::wstring interfaceKey = L"Software\\QOR\\ZIV4x";
    const Endpoint endpoint = Install();
    // Any value but 0 switches it on.
    EXPECT_EQ(endpoint->SetTuningMode(-5), S_OK);
    // The -5 is stored as 1: what is kept is on or off, not the number passed.
    EXPECT_EQ(Stored(140), StoredValue(1U));
    EXPECT_FALSE(machine.registry.HasKey(interfaceKey));

    // From here the key exists, and the same call now writes its value there as well as in the
    // endpoint's settings.
    machine.registry.CreateKey(interfaceKey);
    // Going from on to off shows that 0 is written as a value and does not delete it. The calls
    // pass 5 and 0, and 1 and 0 are stored.
    for (const uint32_t on : {1U, 0U}) {
        EXPECT_EQ(endpoint->SetTuningMode(on * 5), S_OK);
        EXPECT_EQ(machine.registry.Get(interfaceKey, L"QORTuningMode"), RawValue::Dword(on));
        EXPECT_EQ(Stored(140), StoredValue(on));
    }
}

TEST_F(EndpointTest, ListsAndFindsTheConfigurationsProperties) {
    const Endpoint endpoint = Install({Music()}, {{L"Database File Name", L"phones.db"}});
    const auto properties = Get(endpoint, &IQOREndpointInfo::get_config_enum);

    std::wstring listed;
    // The walk ends when Next hands out no property. The list begins with the product name, which
    // was not among the properties given to Install.
    while (const auto property = Get(properties, &IQORAPOConfigEnumerator::Next)) {
        listed += Get(property, &IQORAPOConfigProperty::get_Key) + L'=' +
                  Get(property, &IQORAPOConfigProperty::get_Value) + L';';
    }
    EXPECT_EQ(listed, L"Product Name=Test Machine;Database File Name=phones.db;");

    ComPtr<IQORAPOConfigProperty> found;
    // A lookup ignores case but compares the whole name, so "database file name" is found and
    // "Database" is refused further down.
    ASSERT_EQ(properties->get_ConfigProperty(Bstr(L"database file name").Get(), &found), S_OK);
    EXPECT_EQ(Get(found, &IQORAPOConfigProperty::get_Value), L"phones.db");
    EXPECT_EQ(properties->get_ConfigProperty(Bstr(L"Database").Get(), &found), E_INVALIDARG);
    EXPECT_EQ(properties->get_ConfigProperty(nullptr, &found), E_POINTER);
    EXPECT_EQ(Get(CurrentMode(endpoint), &IQOROperatingMode::get_DatabaseFileName), L"phones.db");
}

TEST_F(EndpointTest, ObjectsOutliveASwitchOfConfiguration) {
    ModeText offloaded = Music().Named(L"ZIV4-Offloaded", kSpeakers);
    // The selector puts this mode into the DSP set, so it takes no part until SetConfig chooses
    // that set.
    offloaded.selector = L"dsp";
    const Endpoint endpoint = Install({Music(), Movie(), offloaded});
    const auto modes = Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator);
    const auto properties = Get(endpoint, &IQOREndpointInfo::get_config_enum);
    // Taking one mode before the switch leaves the enumerator standing at Movie, which is checked
    // after it.
    const Mode music = Get(modes, &IQORAPOOpModeEnumerator::Next);
    const Controls controls = ControlsOf(music);

    // The count is one past the last configuration and is refused. The switch on the next line
    // shows that the object still works after that.
    EXPECT_EQ(endpoint->SetConfig(kQORAPO_EPCfg_Count), E_INVALIDARG);
    ASSERT_EQ(endpoint->SetConfig(kQORAPO_EPCfg_DSP), S_OK);
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo::GetConfig), kQORAPO_EPCfg_DSP);
    ASSERT_EQ(ModesOf(endpoint).size(), 1U);
    EXPECT_EQ(NameOf(ModesOf(endpoint).front()), offloaded.Key());

    // The controls were taken from a mode of the former set. They must still accept a value, and
    // their mode must still give its own 30 for the second band.
    EXPECT_EQ(FindControl(controls, kBand5)->put_Value(60), S_OK);
    EXPECT_EQ(ValueOf(music, kBand2), 30);
    // The old enumerator goes on from its place in the old set. It neither starts again nor moves
    // over to the DSP modes.
    EXPECT_EQ(NameOf(Get(modes, &IQORAPOOpModeEnumerator::Next)), Movie().Key());
    EXPECT_EQ(Get(Get(properties, &IQORAPOConfigEnumerator::Next), &IQORAPOConfigProperty::get_Key), L"Product Name");

    // Starting from a real mode makes it visible that the end of the walk clears the pointer as
    // well as returning S_FALSE.
    IQOROperatingMode* afterTheLast = music.Get();
    EXPECT_EQ(modes->Next(&afterTheLast), S_FALSE);
    EXPECT_EQ(afterTheLast, nullptr);
}

TEST_F(EndpointTest, ASwitchOfConfigurationFailsWhenTheFileIsGone) {
    const Endpoint endpoint = Install();
    // No mode is stored yet, so the file is read again.
    std::filesystem::remove(speakers->configurationFile);
    EXPECT_EQ(endpoint->SetConfig(kQORAPO_EPCfg_None), E_FAIL);
}

TEST_F(EndpointTest, ModeEnumeratorsWalkApartAndPassAModeThatFindsNoPlace) {
    const Endpoint endpoint = Install();
    const auto first = Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator);
    const auto second = Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator);
    // A call without an out pointer fails but still moves the enumerator on: `first` gives Movie
    // next, while `second`, with a position of its own, starts at Music.
    EXPECT_EQ(first->Next(nullptr), E_POINTER);
    EXPECT_EQ(NameOf(Get(first, &IQORAPOOpModeEnumerator::Next)), Movie().Key());
    EXPECT_EQ(NameOf(Get(second, &IQORAPOOpModeEnumerator::Next)), Music().Key());
}

TEST_F(OffloadTest, AGetterThatFailsLeavesNoPointerBehind) {
    const Endpoint endpoint = InstallOn(kAmd);
    const ComPtr<IQORAPOAmdDSP> amd = Get(endpoint, &IQOREndpointInfo2::GetAmdInterface);
    const auto intel = library.Create<IQORAPOIntelDSP>(CLSID_QORAPOIntelDSP);  // Open on no device.
    const Controls controls = ControlsOf(CurrentMode(endpoint));
    const auto properties = Get(endpoint, &IQOREndpointInfo::get_config_enum);
    const UniqueBstr missing = Bstr(L"missing.xml");
    const UniqueBstr unknown = Bstr(L"EFX:Orvix-Unknown");

    // Each call gets one or two out pointers that hold what a client might have left in them.
    using Call = std::function<HRESULT(void** first, void** second)>;
    // The table hands out plain void pointers so that one signature serves every interface. This
    // casts the place back to the string type that the getters expect.
    const auto as = [](void** out) { return reinterpret_cast<BSTR*>(out); };
    // A row with usesSecond set passes both places to its call and expects both to be cleared. The
    // other rows ignore the second place, which must then keep its garbage.
    const struct {
        const char* name;
        Call call;
        HRESULT result;
        bool usesSecond = false;
    } cases[] = {
        {"control enumerator of type 3",
         [&](void** out, void**) {
             return CurrentMode(endpoint)->get_QORAPOControlEnumerator(
                 static_cast<QORAPOControlType>(3), reinterpret_cast<IQORAPOControlEnumerator**>(out));
         },
         E_INVALIDARG},
        {"endpoints before InitializeSystem",
         [&](void** out, void**) {
             return library.Create<IQORAPOSystem>(CLSID_QORAPOSystem)
                 ->EnumerateQOREndpoints(reinterpret_cast<IQOREndpointEnumerator**>(out));
         },
         static_cast<HRESULT>(0x801F0007)},
        {"Intel's versions while closed", [&](void** out, void**) { return intel->GetQORDSPVersion(as(out)); }, E_FAIL},
        {"Intel's module while closed",
         [&](void** out, void** other) { return intel->GetModuleInfo(as(out), as(other)); }, E_FAIL, true},
        {"Intel's module without a place for the version",
         [&](void** out, void**) { return intel->GetModuleInfo(as(out), nullptr); }, E_POINTER},
        {"Intel's file that is missing",
         [&](void** out, void**) { return intel->ProcessConfigFile(missing.Get(), as(out), 1); }, E_FAIL},
        {"AMD's file that is missing",
         [&](void** out, void**) { return amd->ProcessConfigFile(missing.Get(), as(out), 1); }, E_FAIL},
        {"AMD's version that cannot be read",
         [&](void** out, void**) {
             // The fault is in force for this one call. Without the reset it would still be there
             // for the rows that follow.
             machine.faults.Fail("Dsp::r0");
             const HRESULT result = amd->get_AmdDSPVersion(as(out));
             machine.faults.Reset();
             return result;
         },
         E_FAIL},
        {"Intel's object on an AMD machine",
         [&](void** out, void**) { return endpoint->GetIntelInterface(reinterpret_cast<IQORAPOIntelDSP**>(out)); },
         E_FAIL},
        {"control that is not listed",
         [&](void** out, void**) {
             return controls->GetControlFromName(unknown.Get(), reinterpret_cast<IQORAPOControl**>(out));
         },
         kNotFound},
        {"configuration property that is not there",
         [&](void** out, void**) {
             return properties->get_ConfigProperty(unknown.Get(), reinterpret_cast<IQORAPOConfigProperty**>(out));
         },
         E_INVALIDARG},
        {"text of a control that belongs to no mode",
         [&](void** out, void**) {
             return library.Create<IQORAPOControl2>(CLSID_QORAPOCOMControl)->get_StrValue(as(out));
         },
         E_FAIL},
    };
    for (const auto& [name, call, result, usesSecond] : cases) {
        SCOPED_TRACE(name);
        // The value is neither null nor a usable address. A getter that returns early without
        // clearing its out pointer leaves it in place and fails the check.
        void* const garbage = reinterpret_cast<void*>(0x5EADBEEF);
        void* first = garbage;
        void* second = garbage;
        EXPECT_EQ(call(&first, &second), result);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, usesSecond ? nullptr : garbage);
    }
}

/// Intel's DSP bound by the endpoint, and AMD's beside it once a client has asked for that; one wave filter serves
/// both, and refuses whichever the test says.
class BothDspsTest : public OffloadTest {
protected:
    enum Refusing { kNeither, kIntelRefuses, kAmdRefuses };
    static constexpr HRESULT kRefused = HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);

    // The order matters: the Intel device has to be bound first, AMD's is added beside it, and the
    // shared filter is set up before the endpoint is asked for the AMD object. That last request
    // makes AMD the DSP asked for last.
    Endpoint InstallBoth() {
        Endpoint endpoint = InstallOn(kIntelAdl);
        // The cast holds because InstallOn was given an Intel machine, so the fixture's DSP is a
        // simulated Intel one.
        intel = static_cast<SimulatedIntelDsp*>(dsp);
        amd = &AddAmdDsp(machine, *speakers);
        intel->topology.waveFilter.driver = [this](KsCall& call) {
            // The size is tested before the GUID is looked for, so a property too short to hold
            // one goes to Intel.
            const bool forAmd = call.property.size() >= sizeof(GUID) &&
                                HasGuidAt(call.property, 0, L"{8207FCBD-C81A-441B-96B5-4A0CF08665AD}");
            // kNeither equals neither of the two values compared here, so with it both DSPs are
            // served. The field is read on each call, which lets a test change it between calls.
            if (refusing == (forAmd ? kAmdRefuses : kIntelRefuses)) {
                return kRefused;
            }
            return forAmd ? amd->Handle(call) : intel->HandleWaveFilter(call);
        };
        amdObject = Get(endpoint, &IQOREndpointInfo2::GetAmdInterface);
        return endpoint;
    }

    SimulatedIntelDsp* intel = nullptr;
    SimulatedAmdDsp* amd = nullptr;
    ComPtr<IQORAPOAmdDSP> amdObject;
    Refusing refusing = kNeither;
};

TEST_F(BothDspsTest, TheSwitchAnswersWhatTheDspAskedForLastAnswered) {
    const Endpoint endpoint = InstallBoth();
    ASSERT_EQ(Get(endpoint, &IQOREndpointInfo4::GetDspOffloadPlatType), AMD);
    // The APOs are told of an AMD binding only where no Intel DSP is bound.
    EXPECT_EQ(Stored(142), StoredValue());
    // Since AMD was asked for last, its answer is the one returned. A refusal by Intel still gives
    // S_OK, while one by AMD comes back as kRefused.
    const struct {
        Refusing refusing;
        LONG enable;
        HRESULT result;
    } cases[] = {{kNeither, 0, S_OK},        {kIntelRefuses, 1, S_OK},   {kIntelRefuses, 0, S_OK},
                 {kAmdRefuses, 1, kRefused}, {kAmdRefuses, 0, kRefused}, {kNeither, 1, S_OK}};
    for (const auto& [refused, enable, result] : cases) {
        SCOPED_TRACE(testing::Message() << "refusing " << refused << ", switching to " << enable);
        refusing = refused;
        // What the DSPs were sent before is taken away here, so the order examined below holds
        // this row's traffic alone.
        intel->TakeOrder();
        amd->TakeOrder();
        EXPECT_EQ(endpoint->put_APOOnOff(enable), result);
        // The endpoint passes the driver's own error on, but the mode turns the same refusal into
        // E_FAIL.
        EXPECT_EQ(CurrentMode(endpoint)->put_APOEnable(enable), SUCCEEDED(result) ? S_OK : E_FAIL);
        // The one that does not refuse has been switched all the same.
        const std::string order = (refused == kAmdRefuses ? intel : static_cast<SimulatedDsp*>(amd))->TakeOrder();
        EXPECT_NE(order.find("w0"), std::string::npos) << order;
        // The switch reads back as it was last set even in the rows that were refused: after
        // kAmdRefuses with 1 it reads 1, although the row before had set it to 0.
        EXPECT_EQ(Get(endpoint, &IQOREndpointInfo4::get_APOOnOff), enable);
    }
}

}  // namespace
}  // namespace test
