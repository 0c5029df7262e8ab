/*
 * Drives CQORAPOIntelDSP against a simulated Intel DSP driver and compares the requests it sends,
 * the bytes left in the driver's blocks, the returned HRESULTs and the change event. IntelClient
 * links the two sides: Open creates the object and keeps the part of the log that follows
 * discovery, a push or single write goes through the DspClient base, and Seen returns the log. In
 * that log rN and wN are a read and a write of block N, and block 0 is the main block with the
 * fields. Reading the log or the event also clears it, so a check covers the calls since the
 * previous one and the order of statements matters.
 */
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"

#include <chrono>

#include "QOR_APO_Controller/dsp/DspClient.h"
#include "support/dsp/SimulatedIntelDsp.h"

namespace test {
namespace {

constexpr IntelPlatform kCml = IntelPlatform::kCml;
constexpr IntelPlatform kTgl = IntelPlatform::kTglV1;

// The base holds the machine and the endpoint, so both exist before AddIntelDsp uses them to
// initialise driver.
struct IntelClient : DspClient {
    explicit IntelClient(IntelDspOptions options, COINIT apartment = COINIT_APARTMENTTHREADED)
        : DspClient(apartment), driver(AddIntelDsp(machine, endpoint, options)) {}

    /// Answers the requests after discovery.
    std::string Open() {
        // ReleaseAndGetAddressOf lets go of an earlier object first, so Open may be called again
        // on the same client, and the old object is gone before the new one starts.
        EXPECT_EQ(CQORAPOIntelDSP::CreateForEndpoint(endpoint.id, dsp.ReleaseAndGetAddressOf()), S_OK);
        const std::string order = driver.TakeOrder();
        // The last "modules@1" ends discovery, and 9 is the length of that text. What is left
        // begins with a space, which is why the firstOpen strings do too.
        return order.substr(order.rfind("modules@1") + 9);
    }

    /// Opens the DSP and gives it the full mode.
    void OpenWithMode() {
        Open();
        EXPECT_EQ(WriteMode(dsp, FullMode()), S_OK);
        Seen();
    }

    /// The requests since the last call, then "!" if the change event was set.
    std::string Seen() { return driver.TakeOrder() + (driver.TakeChangeSignal() ? " !" : ""); }

    SimulatedIntelDsp& driver;
    // Destroyed before the machine in the base class, so the requests sent on release still find
    // their driver.
    ComPtr<IQORAPOIntelDSP> dsp;
};

struct Platform {
    IntelPlatform simulated;
    QORDSPOffloadPlatType reported;
    std::string name;
    std::string firstOpen;
    std::string wholeMode;  ///< After the first read and, on the TGL class, the versions.
};

// The order is fixed: the parameterised test picks an entry by its index 0 to 3, and
// ARefusedMainBlockIsAFailureAndSetsNoEvent casts IntelPlatform to an index, so the entries must
// follow the values of that enum.
const Platform kPlatforms[] = {
    {kCml, CML, "CML", " event+ w0", "w8 w0 w3 w2 w1 w4 w5 w6 w7 r0/0 state=1"},
    {kTgl, TGLV1, "TGLV1", " event+ w1/0 r1/0 w0", "r19/0 w1/0 r1/0 w8 w0 w3 r0/0 state=1"},
    {IntelPlatform::kAdl, ADL, "ADL", " event+ w1/0 r1/0 w0", "r19/0 w1/0 r1/0 w8 w0 w3 r0/0 state=1"},
    {IntelPlatform::kMtl, MTL, "MTL", " event+ w1/0 r1/0 w0",
     "r19/0 w1/0 r1/0 w8 w20 w21 w22 w23 w24 w25 w26 w0 w3 r0/0 state=1"},
};

/// What the full mode changes in the default image.
Fields FullModeFields(bool cml) {
    // Pairs of byte offset and value in block 0. The TGL class has a shorter layout, so the same
    // control sits elsewhere: the first band of the GEQ is at 42 here and at 210 on CML. Half
    // marks a 16-bit value, which may start at an offset that is not a multiple of 4.
    if (!cml) {
        return {{4, 1}, {12, 1}, {24, kMinus6DbQ23}, {28, -1}, {36, 1}, Half(42, 728), {64, 1}};
    }
    return {{4, 1},   Half(12, 16384), {20, 1},           {32, kMinus6DbQ23}, {36, -1}, {48, 2},
            {60, 2},  {84, 60},        {176, 0x40000000}, {180, 12},          {204, 1}, Half(210, 728),
            {244, 5}, {280, 50},       {296, 10},         {300, 20},          {360, 1}};
}

void ExpectSideBlocksOfFullMode(const SimulatedDsp& driver, QORDSPOffloadPlatType platform) {
    EXPECT_EQ(driver.Block(8).size(), platform == CML ? 96U : 192U);
    EXPECT_EQ(driver.Block(3).size(), platform == CML ? 84U : 168U);
    if (platform == CML) {
        EXPECT_EQ(driver.Block(1), Pattern(DspClient::kOtherFileStart + 768, 1056));
        EXPECT_EQ(driver.Block(2), Pattern(DspClient::kOtherFileStart + 1524, 540));
        EXPECT_EQ(driver.Word(7, 56 * 4), 80);
    } else {
        // Little-endian: two 32-bit ones, then 0x7FFF as a 16-bit value, ten bytes in all.
        EXPECT_EQ(driver.Block(1), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0x7F}));
    }
    if (platform == CML || platform == MTL) {
        // The long file is cut into consecutive pieces of 1600, 1600 and 1520 bytes, 4720
        // together. They go to blocks 4 to 6 on CML and to blocks 21 to 23 on MTL.
        const uint32_t first = platform == CML ? 4 : 21;
        EXPECT_EQ(driver.Block(first), Pattern(0, 1600));
        EXPECT_EQ(driver.Block(first + 1), Pattern(1600, 1600));
        EXPECT_EQ(driver.Block(first + 2), Pattern(3200, 1520));
    }
    if (platform == MTL) {
        ExpectChanges(Bytes(20), driver.Block(20), {Half(4, 32767), Half(6, 32767), Half(8, 32767), {12, 5}});
        // The pattern runs out after 400 bytes of this piece, and the other 1200 are zeros that
        // fill it up to 1600.
        EXPECT_EQ(driver.Block(25), JoinBytes({Pattern(1600, 400), Bytes(1200)}));
    }
}

void ExpectEqBlocksOnlyOnMtlSpeakers(IntelClient& client, bool mtl) {
    // The refused w22 ends its own group, so w23 is missing from the order below, but the second
    // group w24 to w26 is still sent and the event is still set.
    client.machine.faults.Fail("Dsp::w22");
    client.Put(client.dsp, {"EFX:Orvix-AEQ Enable", 1});
    client.Put(client.dsp, {"EFX:Orvix-GPEQ Blob 44k", client.longFile});
    EXPECT_EQ(client.Seen(), mtl ? "r0 w0 r0 w20 r0 w0 r0 w21 w22 w24 w25 w26 !" : "r0 w0 r0 r0 w0 r0 !");

    client.WriteMode(client.dsp, client.FullMode({{"Orvix-Output Device", 1}}));
    client.Put(client.dsp, {"EFX:Orvix-AEQ Enable", 1});
    // A search for "w2" also finds w20 to w26, so one check rules out the headphone block and the
    // EQ blocks alike once the output device is 1.
    EXPECT_EQ(client.Seen().find("w2"), std::string::npos);
}

// The parameters are the index into kPlatforms, whether the driver is an ACX one, and the COM
// apartment of the client.
class IntelDspOnPlatform : public testing::TestWithParam<std::tuple<int, bool, COINIT>> {};

TEST_P(IntelDspOnPlatform, PushesAFileAModeAndASingleControl) {
    const auto [index, acx, apartment] = GetParam();
    const Platform& platform = kPlatforms[index];
    const bool cml = platform.reported == CML;
    using Clock = std::chrono::steady_clock;
    // Declared before the client because the tamper hook refers to it and stays set until the
    // client is gone; releasing the object still sends a request through that hook.
    std::map<std::string, Clock::time_point> times;
    IntelClient client({.platform = platform.simulated, .acx = acx}, apartment);
    SimulatedIntelDsp& driver = client.driver;

    // Notes the time of each request under its bare name, so "w1" here is what the order shows as
    // "w1/0". A repeated request overwrites the earlier time.
    driver.tamper = [&](const std::string& request, KsCall&) { times[request] = Clock::now(); };
    // An assertion that ends the test, since what follows uses client.dsp.
    ASSERT_EQ(client.Open(), platform.firstOpen);
    if (platform.reported == MTL) {
        // On MTL the first write after the event registration has to wait about two and a half
        // seconds, so these cases are slow by design.
        EXPECT_GE(times["w1"] - times["event+"], std::chrono::milliseconds(2450));
    }
    // Starts with a value that no entry of kPlatforms reports, so a call that leaves it untouched
    // is noticed.
    QORDSPOffloadPlatType reported = APO;
    client.dsp->GetIsstDspPlatType(&reported);
    EXPECT_EQ(reported, platform.reported);
    // Opening has already written the main block once, the w0 in firstOpen, and that write must
    // equal a default-constructed control block.
    const Bytes defaults = driver.Block(0);
    EXPECT_EQ(defaults,
              cml ? JoinBytes({BytesOf(IntelControlBlockCML{})}) : JoinBytes({BytesOf(IntelControlBlockTGL{})}));

    EXPECT_EQ(client.WriteFile(client.dsp, client.FullMode()), S_OK);
    // The TGL class reads its versions, r17 and r18, on the first push. The second push below no
    // longer does, so the answers are kept in the object.
    EXPECT_EQ(client.Seen(), (cml ? "r0 " : "r0 r17/0 r18/0 ") + platform.wholeMode + " !");
    ExpectChanges(defaults, driver.Block(0), FullModeFields(cml));
    ExpectSideBlocksOfFullMode(driver, platform.reported);

    // Puts the defaults back, so that the second push has to make the same changes again and not
    // merely find them there.
    driver.SetBlock(0, defaults);
    EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode(), {}, 0), S_OK);
    // The last argument 0 of the push shows up as "/0" on the final state request; in the single
    // write below it shows up on the first read instead.
    EXPECT_EQ(client.Seen(), "r0 " + platform.wholeMode + "/0 !");
    ExpectChanges(defaults, driver.Block(0), FullModeFields(cml));

    const Bytes before = driver.Block(0);
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Master Volume", -200}, 0), S_OK);
    EXPECT_EQ(client.Seen(), "r0/0 w0 r0 !");
    EXPECT_EQ(client.dsp->put_APOEnable(0, 0), S_OK);
    EXPECT_EQ(client.Seen(), "r0 w0 state=0");
    // -200 is tenths of a decibel: -20 dB is a factor of 0.1, and 0.1 times 2^23 is 838860.8,
    // rounded to 838861. The second field is the bypass, which put_APOEnable(0, 0) switches on in
    // addition to sending state=0.
    ExpectChanges(before, driver.Block(0), {{cml ? 32U : 24U, 838861}, {cml ? 28U : 20U, 1}});
    if (!cml) {
        ExpectEqBlocksOnlyOnMtlSpeakers(client, platform.reported == MTL);
    }

    client.dsp.Reset();
    // Dropping the last reference must remove the registered event, or the driver would keep it
    // beyond the object.
    EXPECT_EQ(client.Seen(), "event-");
    EXPECT_EQ(driver.RegisteredEvents(), 0U);
}

// Four platforms, two driver kinds and two apartments make 16 cases.
INSTANTIATE_TEST_SUITE_P(, IntelDspOnPlatform,
                         testing::Combine(testing::Range(0, 4), testing::Bool(),
                                          testing::Values(COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED)),
                         [](const auto& each) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // for example "CML_ACX_MTA".
                             return kPlatforms[std::get<0>(each.param)].name + (std::get<1>(each.param) ? "_ACX" : "") +
                                    (std::get<2>(each.param) == COINIT_MULTITHREADED ? "_MTA" : "_STA");
                         });

// One write with the fields it may change and the requests it may send. An empty changes list
// means that block 0 stays as it was; an empty order means that nothing is sent and no event is
// set.
struct SingleWrite {
    QORVEKValue control;
    Fields changes;
    std::string order = "r0 w0 r0";
};

/// The writes build on each other.
void ExpectSingleWrites(IntelClient& client, const std::vector<SingleWrite>& writes) {
    for (const SingleWrite& write : writes) {
        SCOPED_TRACE(write.control.name);
        // Taken anew for each write, so the expected changes are relative to the write before and
        // the entries of a list cannot be reordered freely.
        const Bytes before = client.driver.Block(0);
        EXPECT_EQ(client.Put(client.dsp, write.control), S_OK);
        EXPECT_EQ(client.Seen(), write.order.empty() ? "" : write.order + " !");
        ExpectChanges(before, client.driver.Block(0), write.changes);
    }
}

TEST(IntelDsp, ASingleWriteOnCmlChangesOnlyItsOwnFeature) {
    IntelClient client({.platform = kCml});
    client.OpenWithMode();
    // Most controls cost a read, a write and a read of block 0. A control that feeds a filter adds
    // the block of that filter: the crossovers send w8 before w0, while HPF, CTC, HPEQ and the
    // bass send w3, w1, w2 and w7 after it. A text value can fill several fields: "5;6;7" goes to
    // 296, 300 and 304, and also sets the mode at 264 to 3, which the later MODE 0 takes back.
    ExpectSingleWrites(client,
                       {
                           {{"EFX:Orvix-PreDownMixer Enable", 1}, {{16, 1}}},
                           {{"EFX:Orvix-GEQ Band1 Gain", 150}, {Half(212, 23034)}},
                           {{"EFX:Orvix-LC Loudness", -20}, {{44, -20}}},
                           {{"EFX:Orvix-AMBI Enable", "Enabled"}, {{52, 1}}},
                           {{"Orvix-Stereo Mode", 2}, {}, ""},
                           {{"ZIV4-OperatingMode-LastSetMode", 2}, {}, ""},
                           // Only the exact names are ignored.
                           {{"ZIV4-OperatingMode-LastSetMode2", 2}, {}},
                           {{"EFX:Orvix-Stereo Mode", 2}, {}},
                           {{"EFX:Orvix-DE Enable", 1}, {{8, 1}}},
                           {{"EFX:Orvix-PEREQ Hearing Test", "5;6;7"}, {{264, 3}, {296, 5}, {300, 6}, {304, 7}}},
                           {{"EFX:Orvix-VAEQ MODE", 1}, {{72, 1}}},
                           {{"EFX:Orvix-PEREQ Target SPL", 90}, {{276, 90}}},
                           {{"EFX:Orvix-PEREQ MODE", 0}, {{264, 0}}},
                           {{"EFX:Orvix-AEQ Enable", 1}, {{232, 1}}},
                           {{"EFX:Orvix-MBHL Comp Attack", 9}, {{376, 9}}},
                           {{"EFX:Orvix-MBHL Low Cross", 400}, {{412, 400}}, "r0 w8 w0 r0"},
                           {{"EFX:Orvix-MBHL Custom Mid Cross", 4000}, {}, "r0 w8 w0 r0"},
                           {{"EFX:Orvix-MBHL Custom Mid Cross", 0}, {}},
                           {{"EFX:Orvix-HPF Freq", 200}, {}, "r0 w0 r0 w3"},
                           {{"EFX:Orvix-HPF Enable", 0}, {{4, 0}}, "r0 w0 r0 w3"},
                           {{"EFX:Orvix-CTC Blob", client.shortFile}, {}, "r0 w0 r0 w1"},
                           {{"EFX:Orvix-HPEQ Blob 48k", client.shortFile}, {}, "r0 w0 r0 w2"},
                           {{"EFX:Orvix-SUBLM HP Ratio", 10}, {}, "r0 w0 r0 w7"},
                           {{"EFX:Orvix-SUBLM Enable", 1}, {{168, 1}}, "r0 w0 r0 w7"},
                           {{"EFX:Orvix-LC Enable", 1}, {{40, 1}}, "r0 w0 r0 w7"},
                       });
    // A filter input of the bass leaves the bass fields as the DSP has them.
    client.driver.SetBlock(0, Patched(client.driver.Block(0), {{176, 0x30000000}, {180, 5}}));
    // The patched 0x30000000 and 5 differ from the 0x40000000 and 12 that the full mode had
    // written, so an unwanted rewrite of these two fields would show up here. The oversized
    // speaker below does write them again.
    ExpectSingleWrites(client, {{{"EFX:Orvix-SUBLM Extended Bass", 20}, {}, "r0 w0 r0 w7"}});
    // A speaker too large for the bass design replaces the bass filters with zeros.
    ExpectSingleWrites(client,
                       {{{"EFX:Orvix-SUBLM Speaker Custom Size", 700}, {{176, 0x40000000}, {180, 12}}, "r0 w0 r0 w7"}});
    EXPECT_EQ(client.driver.Block(7), Bytes(252));
    EXPECT_EQ(client.dsp->put_APOEnable(1, 0), S_OK);
    // put_APOEnable sends the bass block again along with the main one, but sets no change event.
    EXPECT_EQ(client.Seen(), "r0 w0 w7 state=1");
    VARIANT real{};
    real.vt = VT_R4;
    // The main block is read before the type of the value is refused, so the order has an r0 but
    // no w0.
    EXPECT_EQ(client.dsp->put_Property(Bstr("EFX:Orvix-Bypass Gain").Get(), 1, real), E_INVALIDARG);
    EXPECT_EQ(client.Seen(), "r0");

    // A second object remembers nothing, and so leaves the other fields as the DSP has them.
    client.Open();
    ExpectSingleWrites(client, {
                                   {{"EFX:Orvix-Bypass Gain", 7}, {{36, 7}}},
                                   {{"EFX:Orvix-AMBI Enable", 0}, {{52, 0}}},
                                   {{"EFX:Orvix-VAEQ MODE", 2}, {{72, 2}}},
                               });
}

TEST(IntelDsp, ASingleWriteOnTglChangesOnlyItsOwnFeature) {
    IntelClient client({.platform = kTgl});
    client.OpenWithMode();
    // Unlike on CML, the plain low crossover only sets its field here, and the custom one is what
    // sends w8.
    ExpectSingleWrites(client, {
                                   {{"EFX:Orvix-PreDownMixer Enable", 1}, {{8, 1}}},
                                   {{"EFX:Orvix-GEQ Band1 Gain", 150}, {Half(44, 23034)}},
                                   {{"EFX:Orvix-MBHL Low Cross", 400}, {{116, 400}}},
                                   {{"EFX:Orvix-MBHL Custom Low Cross", 400}, {}, "r0 w8 w0 r0"},
                                   {{"EFX:Orvix-HPF Order", 4}, {}, "r0 w0 r0 w3"},
                                   {{"EFX:Orvix-SUBLM Enable", 1}, {}},
                               });

    VARIANT value{};
    const UniqueBstr gain = Bstr("EFX:Orvix-Bypass Gain");
    // The bits above the type's useful part are filled on purpose. VT_I2 must take just 0xFFFB,
    // which is -5, and VT_I8 keeps the low 32 bits, so 0x700000009 becomes 9. VT_R4 is refused and
    // must leave that 9 in place.
    for (const auto& [type, bits, expected] :
         {std::tuple<VARTYPE, LONGLONG, int32_t>{VT_I2, 0x5555FFFB, -5}, {VT_I8, 0x700000009, 9}, {VT_R4, 1, 9}}) {
        value.vt = type;
        value.llVal = bits;
        EXPECT_EQ(client.dsp->put_Property(gain.Get(), 1, value), type == VT_R4 ? E_INVALIDARG : S_OK);
        // Writing another control afterwards shows which gain the object remembers, not only what
        // the gain's own write sent.
        client.Put(client.dsp, {"EFX:Orvix-Dc Cut Enable", 1});
        EXPECT_EQ(client.driver.Word(0, 28), expected);
    }
}

TEST(IntelDsp, APushDoesNotBringBackTheModeBefore) {
    for (const IntelPlatform platform : {kCml, kTgl}) {
        const bool cml = platform == kCml;
        const size_t reserved = cml ? 24 : 16;
        const size_t volume = cml ? 32 : 24;
        const size_t geq = cml ? 200 : 32;
        IntelClient client({.platform = platform});
        SimulatedIntelDsp& driver = client.driver;
        client.OpenWithMode();
        // A 7 in two fields that the full mode leaves alone stands for leftovers in the DSP. The
        // word at geq + 4 needs no patch, because the full mode itself has set it to 1.
        driver.SetBlock(0, Patched(driver.Block(0), {{reserved, 7}, {geq, 7}}));

        // A file with a single control is still a whole mode: the fields it does not name go back
        // to their defaults. The single write after it would bring the old values back if the
        // object still remembered them.
        EXPECT_EQ(client.WriteFile(client.dsp, {{"EFX:Orvix-Master Volume", -200}}), S_OK);
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Dc Cut Enable", 1}), S_OK);
        EXPECT_EQ(driver.Word(0, volume), 838861);
        for (const size_t cleared : {reserved, geq, geq + 4}) {
            EXPECT_EQ(driver.Word(0, cleared), 0) << "at offset " << cleared;
        }
        if (cml) {
            // The full mode had set these two to 60 and 50; 85 and 75 are the defaults.
            EXPECT_EQ(std::pair(driver.Word(0, 84), driver.Word(0, 280)), std::pair(85, 75));
        }
    }
}

TEST(IntelDsp, AStoredHeadphoneTuningWinsOverTheFile) {
    IntelClient client({.platform = kTgl});
    client.OpenWithMode();
    // Only a headphone name looks the tuning up in the registry; a file alone is taken as it is.
    client.machine.registry.Set(L"SOFTWARE\\QOR\\APO", L"qor_orvix_48k", RawValue::Binary(Pattern(7, 11552)));
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-HPEQ Blob 48k", client.longFile}), S_OK);
    EXPECT_EQ(client.Seen(), "r0 w0 r0 w2 !");
    EXPECT_EQ(client.driver.Block(2), Pattern(1524, 540));
    // The stored tuning counts only at exactly 11552 bytes; one byte less or more falls back to
    // the file remembered from the write above. The pattern tells the sources apart: the stored
    // one starts at 7, so the same 540-byte piece starts at 1524 + 7 = 1531.
    for (const size_t size : {11551, 11553, 11552}) {
        client.machine.registry.Set(L"SOFTWARE\\QOR\\APO", L"qor_orvix_48k", RawValue::Binary(Pattern(7, size)));
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Headphone Name", "770 Studio"}), S_OK);
        EXPECT_EQ(client.Seen(), "r0 w0 r0 w2 !");
        EXPECT_EQ(client.driver.Block(2), Pattern(size == 11552 ? 1531 : 1524, 540));
    }
}

TEST(IntelDsp, AModeThatIsSwitchedOffSendsOnlyItsOutputFields) {
    for (const IntelPlatform platform : {kCml, kTgl}) {
        const bool cml = platform == kCml;
        const size_t bypass = cml ? 28 : 20;
        IntelClient client({.platform = platform});
        client.OpenWithMode();
        const Bytes processing = client.driver.Block(0);
        // Two controls differ from the mode in the DSP. Only the HPF field at offset 4 may follow;
        // the MBHL field must keep its value while the mode is switched off.
        const Controls changed = client.FullMode({{"EFX:Orvix-HPF Enable", 0}, {"EFX:Orvix-MBHL Enable", 0}});
        for (const ModeFlags flags : {ModeFlags{.efxChainExists = 0}, ModeFlags{.apoEnable = 0}}) {
            client.driver.SetBlock(0, processing);
            EXPECT_EQ(client.WriteMode(client.dsp, changed, flags), S_OK);
            // Switched off means bypassed, not stopped: the state request still says 1.
            EXPECT_EQ(client.Seen(), cml ? "r0 w0 r0/0 state=1 !" : "r0 r19/0 w0 w3 r0/0 state=1 !");
            ExpectChanges(processing, client.driver.Block(0), {{4, 0}, {bypass, 1}});
        }
        // With both flags at their defaults the whole mode is sent again, so the HPF field returns
        // and the bypass follows its own control.
        for (const int32_t enabled : {0, 1}) {
            client.WriteMode(client.dsp, client.FullMode({{"EFX:Orvix-Bypass Enable", enabled}}));
            ExpectChanges(processing, client.driver.Block(0), {{bypass, enabled}});
        }
    }
}

TEST(IntelDsp, ARefusedMainBlockIsAFailureAndSetsNoEvent) {
    for (const IntelPlatform platform : {kCml, kTgl}) {
        IntelClient client({.platform = platform});
        client.OpenWithMode();
        const auto expectFailures = [&](HRESULT expected) {
            EXPECT_EQ(client.WriteFile(client.dsp, client.FullMode()), expected);
            EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode()), expected);
            // The state is still sent after the main block was refused.
            EXPECT_TRUE(client.driver.TakeOrder().ends_with("0 state=1"));
            EXPECT_EQ(client.dsp->put_APOEnable(1, 1), expected);
            // A single write reports E_FAIL whatever the driver answered, while the pushes and
            // put_APOEnable pass the driver's status on.
            EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Master Volume", 0}), E_FAIL);
            // One look at the end covers all four calls, since nothing in between clears the
            // event.
            EXPECT_FALSE(client.driver.TakeChangeSignal());
        };
        for (const char* refused : {"Dsp::r0", "Dsp::w0"}) {
            for (const HRESULT status : {E_ACCESSDENIED, E_ABORT}) {
                client.machine.faults.Fail(refused, status);
                expectFailures(status);
                client.machine.faults.Reset();
            }
        }

        // No other block decides the answer, and CML sends the rest of its EQ all the same.
        client.machine.faults.Fail("Dsp::w3");
        client.machine.faults.Fail("Dsp::w4");
        EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode()), S_OK);
        // Compares only the end, because the log still holds the requests of the last failed
        // calls.
        EXPECT_TRUE(client.Seen().ends_with(kPlatforms[static_cast<int>(platform)].wholeMode + " !"));

        // The driver says S_OK, with a block too large to be the main one.
        client.driver.SetBlock(0, Bytes(2049));
        expectFailures(E_FAIL);
        UniqueVariant value;
        EXPECT_EQ(client.dsp->get_Property(nullptr, 0, &value), E_FAIL);
    }
}

TEST(IntelDsp, ControlsThatCannotBeReadAreLeftOut) {
    IntelClient client({.platform = kCml});
    client.OpenWithMode();
    EXPECT_EQ(client.WriteMode(client.dsp, {{"", 1}}), S_OK);
    // Without a usable control nothing goes to the DSP, yet the push succeeds and is announced.
    EXPECT_EQ(client.Seen(), " !");

    client.machine.faults.Fail("Control::get_StrValue", E_OUTOFMEMORY);
    // The only control cannot be read, so its error becomes the answer and no event is set.
    EXPECT_EQ(client.WriteMode(client.dsp, {{"EFX:Orvix-CTC Blob", client.longFile}}), E_OUTOFMEMORY);
    EXPECT_EQ(client.dsp->ProcessConfigFile(Bstr("missing.xml").Get(), nullptr, 1), E_FAIL);
    EXPECT_EQ(client.Seen(), "");
    EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode()), S_OK);
    // The fault is still active, so the controls with text are dropped: w1, w2 and w4 to w6 are
    // missing compared with the whole mode. The rest is sent and the push succeeds.
    EXPECT_EQ(client.Seen(), "r0 w8 w0 w3 w7 r0/0 state=1 !");
}

TEST(IntelDsp, ADeviceIsConfiguredUntilItHasTakenTheBlockOnce) {
    IntelClient client({.platform = kCml, .changeEvent = false});
    // Refuses just the first w0. The first Open fails to configure the device, the second tries
    // again and succeeds, and the third finds it done. This knowledge outlives the objects, since
    // each Open makes a new one.
    client.machine.faults.Fail("Dsp::w0", E_FAIL, 0, 1);
    EXPECT_TRUE(client.Open().ends_with("w0"));
    EXPECT_TRUE(client.Open().ends_with("w0"));
    EXPECT_FALSE(client.Open().ends_with("w0"));
    // The same id in other letters is another device to the table.
    std::wstring otherCase = client.endpoint.id;
    for (wchar_t& letter : otherCase) {
        letter = static_cast<wchar_t>(towlower(letter));
    }
    // Guards the check below: an id without capital letters would make both ids equal and prove
    // nothing.
    ASSERT_NE(otherCase, client.endpoint.id);
    ComPtr<IQORAPOIntelDSP> second;
    EXPECT_EQ(CQORAPOIntelDSP::CreateForEndpoint(otherCase, &second), S_OK);
    EXPECT_TRUE(client.driver.TakeOrder().ends_with("w0"));

    std::wstring other = L"another device";
    EXPECT_EQ(client.dsp->put_dspDeviceId(other.data()), S_OK);
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Master Volume", 0}), S_OK);
    // A later id does not start a new discovery; the object goes on talking to the DSP it has
    // found.
    EXPECT_EQ(client.Seen(), "r0 w0 r0");
}

TEST(IntelDsp, TellsItsVersions) {
    for (const bool acx : {false, true}) {
        IntelClient client({.acx = acx});
        client.Open();
        unsigned char version = 0;
        unsigned char features = 0;
        EXPECT_EQ(client.dsp->GetAPIVersion(&version, &features), S_OK);
        // The unary plus turns the bytes into int, so that a failure prints numbers and not
        // characters.
        EXPECT_EQ(std::pair(+version, +features), std::pair(2, 0x15));

        UniqueBstr name;
        UniqueBstr text;
        testing::internal::CaptureStdout();
        client.dsp->put_APOEnable(1, 1);
        EXPECT_EQ(client.dsp->GetModuleInfo(name.Put(), text.Put()), S_OK);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "OK: [SetStatus] CQORAPOIntelDSP::SetPPModuleStatus() succeeded.\nIntel audio DSP module info:\n"
                  "    PP Module Name: Orvix\n    PP Module Version: 1.2.3\n    PP Module Status: Enabled\n\n");
        EXPECT_EQ(client.Seen(), "r0 w0 state=1 instantiated? state?/0");
        EXPECT_STREQ(name.Get(), L"Orvix");
        EXPECT_STREQ(text.Get(), L"1.2.3");
        // A module that is not instantiated is not asked for its state.
        client.driver.tamper = [](const std::string& request, KsCall& call) {
            if (request == "instantiated?") {
                call.data[0] = 0;
            }
        };
        testing::internal::CaptureStdout();
        EXPECT_EQ(client.dsp->GetModuleInfo(name.Put(), text.Put()), S_OK);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("PP Module Status: Not instantiated\n"),
                  std::string::npos);
        EXPECT_EQ(client.Seen(), "instantiated?");
        client.driver.tamper = nullptr;

        // Fails the first r18 only. The next call reads both versions again, as half an answer is
        // not kept, and the third call is served from memory, so the order has two pairs of reads
        // for three calls.
        client.machine.faults.Fail("Dsp::r18", E_ACCESSDENIED, 0, 1);
        EXPECT_EQ(client.dsp->GetQORDSPVersion(text.Put()), E_FAIL);
        EXPECT_EQ(client.dsp->GetQORDSPVersion(text.Put()), S_OK);
        EXPECT_EQ(client.dsp->GetQORDSPVersion(text.Put()), S_OK);
        // 4000000000 does not fit a signed 32-bit integer, so this part of the version must be
        // printed as unsigned.
        EXPECT_STREQ(text.Get(), L"QORDSP Lib Version = 4.3.2.4000000000\tQORDSP Module Version = 7.8.9");
        EXPECT_EQ(client.Seen(), "r17/0 r18/0 r17/0 r18/0");

        VARIANT value{};
        // Set beforehand, so that VT_EMPTY can only come from the call.
        value.vt = VT_BSTR;
        EXPECT_EQ(client.dsp->get_Property(nullptr, 0, &value), S_OK);
        EXPECT_EQ(value.vt, VT_EMPTY);
        EXPECT_EQ(client.Seen(), "r0");
        EXPECT_EQ(client.dsp->get_ApoVersion(text.Put()), S_OK);
        EXPECT_STREQ(text.Get(), L"4.15.2.0");
    }
}

TEST(IntelDsp, AModuleWithoutANameGivesNoModuleInfo) {
    IntelClient client({.platform = kTgl});
    // Every entry of the module list loses its name, 64 bytes from offset 20 of its 148.
    client.driver.tamper = [](const std::string& request, KsCall& call) {
        // The list has 8 bytes before its first entry, so the first name fills bytes 28 to 91. The
        // bound keeps an incomplete last entry from being written past the end.
        for (size_t entry = 8; request == "modules@1" && entry + 148 <= call.data.size(); entry += 148) {
            std::fill_n(call.data.begin() + entry + 20, 64, 0);
        }
    };
    client.Open();
    client.driver.tamper = nullptr;
    UniqueBstr name;
    UniqueBstr version;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.dsp->GetModuleInfo(name.Put(), version.Put()), E_FAIL);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(name.Get(), nullptr);
}

TEST(IntelDsp, WithoutADspEveryCallButAModeFails) {
    IntelClient client({});
    client.driver.apiVersion = 0;
    EXPECT_EQ(CQORAPOIntelDSP::CreateForEndpoint(client.endpoint.id, &client.dsp), E_NOTIMPL);
    EXPECT_EQ(client.dsp.Get(), nullptr);
    // Discovery goes through its questions twice and gives up before it asks for modules or
    // registers an event.
    EXPECT_EQ(client.Seen(), "pin? pin? version@1 pin? pin? version@1");

    // An object that was never given a device id, so none of the calls below may reach the driver.
    const ComPtr<CQORAPOIntelDSP> dsp = MakeComObject<CQORAPOIntelDSP>();
    QORDSPOffloadPlatType platform = CML;
    EXPECT_EQ(dsp->GetIsstDspPlatType(&platform), S_OK);
    EXPECT_EQ(platform, APO);
    unsigned char byte = 0;
    BSTR text = nullptr;
    UniqueVariant value;
    for (const HRESULT result : {client.WriteFile(dsp, client.FullMode()), client.Put(dsp, {"EFX:Orvix-LC Enable", 1}),
                                 dsp->put_APOEnable(1, 1), dsp->get_Property(nullptr, 0, &value),
                                 dsp->GetAPIVersion(&byte, &byte), dsp->GetModuleInfo(&text, &text),
                                 dsp->GetQORDSPVersion(&text), dsp->SetPPModuleStatus(1, 1), dsp->ReadParameter19()}) {
        EXPECT_EQ(result, E_FAIL);
    }
    EXPECT_EQ(client.Seen(), "");
    // A mode is taken without a DSP and announced; a control that could not be read makes it fail unannounced.
    for (const Controls& mode : {client.FullMode(), Controls{}}) {
        EXPECT_EQ(client.WriteMode(dsp, mode), S_OK);
        EXPECT_EQ(client.Seen(), " !");
    }
    client.machine.faults.Fail("Control::get_StrValue", E_ACCESSDENIED);
    EXPECT_EQ(client.WriteMode(dsp, client.FullMode()), E_ACCESSDENIED);
    client.machine.faults.Reset();
    // Null pointers are answered with E_POINTER even though there is no DSP, so the arguments are
    // checked first.
    for (const HRESULT result :
         {dsp->WriteControls(nullptr, nullptr, 0), dsp->ProcessConfigFile(nullptr, &text, 0),
          dsp->get_Property(nullptr, 0, nullptr), dsp->GetAPIVersion(&byte, nullptr),
          dsp->GetModuleInfo(&text, nullptr), dsp->GetQORDSPVersion(nullptr), dsp->get_ApoVersion(nullptr),
          dsp->GetIsstDspPlatType(nullptr), dsp->put_dspDeviceId(nullptr)}) {
        EXPECT_EQ(result, E_POINTER);
    }
    EXPECT_EQ(client.Seen(), "");
}

TEST(IntelDsp, SurvivesTheFailureOfAnyCall) {
    for (const IntelDspOptions options : {IntelDspOptions{.platform = kCml, .answersPinQuery = false},
                                          IntelDspOptions{.platform = kTgl, .acx = true}}) {
        IntelClient client(options);
        std::wstring id = client.endpoint.id;
        // The sweep repeats this run with failing calls and returns how many runs failed. Each run
        // needs a fresh object, so that discovery is part of what can fail.
        const size_t failedRuns = client.SweepFailures([&] {
            // Empties the main block, so a value left by an earlier run cannot pass for this run's
            // write.
            client.driver.SetBlock(0, {});
            const ComPtr<CQORAPOIntelDSP> dsp = MakeComObject<CQORAPOIntelDSP>();
            const bool succeeded =
                dsp->put_dspDeviceId(id.data()) == S_OK && client.WriteMode(dsp, {{"EFX:Orvix-HPF Enable", 1}}) == S_OK;
            // The event and the result must agree in both directions: no announcement of a failed
            // push, and no silent success.
            EXPECT_EQ(client.driver.TakeChangeSignal(), succeeded) << client.machine.faults.LastFailedCall();
            // Success is only allowed if the HPF switch has really arrived at offset 4. The word
            // is not looked at after a failure, when the block may still be empty.
            EXPECT_TRUE(!succeeded || client.driver.Word(0, 4) == 1) << client.machine.faults.LastFailedCall();
            return succeeded;
        });
        // A lower bound that shows the sweep really reached the calls; without it a sweep that
        // injected nothing would pass.
        EXPECT_GT(failedRuns, 30U);
    }
}

}  // namespace
}  // namespace test
