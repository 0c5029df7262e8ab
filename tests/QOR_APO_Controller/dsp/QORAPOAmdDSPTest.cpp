/*
 * Drives the AMD DSP object through its COM interface against a simulated driver and checks both
 * the bytes that arrive and the order of the requests. In the log "r0" is a read of block 0 and
 * "w20" a write of block 20, and `TakeOrder` empties it, so each check sees what happened since
 * the last one. Failures come from two places: the machine's faults refuse a named call, and the
 * driver's `tamper` hook alters replies that otherwise succeed.
 */
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDSP.h"

#include "QOR_APO_Controller/dsp/DspClient.h"
#include "qor-orvix-util/filter_design/butterworth.h"
#include "support/dsp/SimulatedAmdDsp.h"

namespace test {
namespace {

// Block 0 is read before anything else because a push changes fields inside what the DSP holds. It
// is written only after the other blocks and then read once more.
constexpr char kWholeMode[] = "r0 w8 r8 w20 w21 w22 w23 w0 r0";

struct AmdClient : DspClient {
    explicit AmdClient(COINIT apartment = COINIT_APARTMENTTHREADED) : DspClient(apartment) {
        EXPECT_EQ(CQORAPOAmdDSP::CreateForEndpoint(endpoint.id, &dsp), S_OK);
        EXPECT_EQ(driver.TakeOrder(), "probe");
    }

    // Member initialisers run before the constructor's body, so the simulated DSP is already
    // attached when `CreateForEndpoint` looks for it.
    SimulatedAmdDsp& driver = AddAmdDsp(machine, endpoint);
    ComPtr<IQORAPOAmdDSP> dsp;
};

TEST(AmdDsp, PushesAFileAModeAndSingleControlsFromEitherApartment) {
    for (const COINIT apartment : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        AmdClient client(apartment);
        SimulatedAmdDsp& driver = client.driver;
        EXPECT_EQ(client.WriteFile(client.dsp, client.FullMode()), S_OK);
        EXPECT_EQ(driver.TakeOrder(), kWholeMode);
        const Bytes fromFile = driver.Block(0);
        ASSERT_EQ(fromFile.size(), 208U);
        ExpectChanges(Bytes(28), DspByteView(fromFile).first(28), {{12, kMinus6DbQ23}, {16, -1}, {20, 31}, {24, 1}});
        EXPECT_EQ(driver.Word(0, 76), 300);
        EXPECT_EQ(driver.Word(0, 112), 2);
        EXPECT_EQ(driver.Block(8), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0x7F}));
        ExpectChanges(Bytes(20), driver.Block(20), {Half(4, 32767), Half(6, 32767), Half(8, 32767), {12, 5}});
        // The filter data is 4720 bytes long and is split over three blocks of 1600, 1600 and 1520
        // bytes.
        EXPECT_EQ(driver.Block(21), Pattern(0, 1600));
        EXPECT_EQ(driver.Block(22), Pattern(1600, 1600));
        EXPECT_EQ(driver.Block(23), Pattern(3200, 1520));

        // Empties the block, so that equal bytes below must come from the mode and cannot be left
        // over from the file.
        driver.SetBlock(0, {});
        EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode()), S_OK);
        EXPECT_EQ(driver.TakeOrder(), kWholeMode);
        EXPECT_EQ(driver.Block(0), fromFile);

        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Comp Attack", 9}), S_OK);
        EXPECT_EQ(driver.TakeOrder(), "r0 w0 r0");
        ExpectChanges(fromFile, driver.Block(0), {{40, 9}});
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Custom Low Cross", 3000}), S_OK);
        // The low and mid filters lie 48 bytes apart. With the low crossover at 3000 Hz both are
        // expected to begin with the same word.
        EXPECT_EQ(driver.Word(0, 116), driver.Word(0, 164));
        int32_t designed[kCrossoverWords];
        DesignCrossoverFilters(5000, 48000, designed);
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Custom Mid Cross", 5000}), S_OK);
        EXPECT_EQ(driver.Word(0, 164), designed[1]);
        // Drops the writes so far. The next order must hold nothing but the four blocks of the
        // operating mode, since the refused controls send no request.
        driver.TakeOrder();

        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-AEQ Enable", "Enabled"}), E_NOTIMPL);
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-GPEQ Blob 48k", client.shortFile}), E_NOTIMPL);
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-GPEQ Blob 48k", "missing.bin"}), E_NOTIMPL);
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-Master Volume", 0}), E_NOTIMPL);
        EXPECT_EQ(client.Put(client.dsp, {"ZIV4-OperatingMode-LastSetMode", 1}), S_OK);
        EXPECT_EQ(client.Put(client.dsp, {"ZIV4-OperatingMode-LastSetMode2", 1}), E_NOTIMPL);
        EXPECT_EQ(driver.TakeOrder(), "w20 w21 w22 w23");
        EXPECT_EQ(driver.Word(20, 0), 1);
        EXPECT_EQ(driver.Word(20, 12), 5);
        EXPECT_EQ(driver.Block(23), Bytes(1520));
    }
}

TEST(AmdDsp, ASingleWriteAfterAFileDoesNotBringBackTheModeBefore) {
    AmdClient client;
    EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode()), S_OK);
    EXPECT_EQ(client.WriteFile(client.dsp, {{"EFX:Orvix-MBHL Enable", 0}}), S_OK);
    const Bytes before = client.driver.Block(0);
    // The comparison starts from the block that the file left. A write that still used the
    // remembered mode would switch the compressor on again and change more than word 40.
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Comp Attack", 9}), S_OK);
    ExpectChanges(before, client.driver.Block(0), {{40, 9}});
}

TEST(AmdDsp, BypassesWhenTheModeOrTheClientSaysSo) {
    AmdClient client;
    const auto bypassAndMask = [&] { return std::pair(client.driver.Word(0, 8), client.driver.Word(0, 20)); };
    const std::pair bypassed(1, 0);
    // Each case starts from the block that the switch before it left processing: the mask is cleared by the push.
    for (const auto& [controls, flags] : {std::pair<Controls, ModeFlags>{{}, {.apoEnable = 0}},
                                          {{{"EFX:Orvix-Bypass Enable", 1}}, {}},
                                          {{}, {.efxChainExists = 0}}}) {
        // Three separate reasons must lead to the same bypass: the APO is switched off, the bypass
        // control is set, or the mode has no EFX chain.
        EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode(controls), flags), S_OK);
        EXPECT_EQ(bypassAndMask(), bypassed);
        // The DSP answers a reserved word that only the enable writes clear.
        const auto reserveWord = [&] { client.driver.SetBlock(0, Patched(client.driver.Block(0), {{4, 7}})); };
        reserveWord();
        // 5 stands for any value other than 0. The bypass word must come out as 0 and the mask as
        // 31, as they would for 1.
        EXPECT_EQ(client.dsp->put_APOEnable(5, 1), S_OK);
        EXPECT_EQ(bypassAndMask(), std::pair(0, 31));
        EXPECT_EQ(client.driver.Word(0, 12), 8388607);
        EXPECT_EQ(client.driver.Word(0, 4), 0);
        // A single MBHL write bypasses only for a mode without an EFX chain, not for one that was switched off.
        reserveWord();
        EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Enable", 1}), S_OK);
        EXPECT_EQ(bypassAndMask(), flags.efxChainExists == 0 ? bypassed : std::pair(0, 31));
        // The reserved word shows which path was taken: a bypass clears it, while an ordinary
        // write hands back the 7 that it read.
        EXPECT_EQ(client.driver.Word(0, 4), flags.efxChainExists == 0 ? 0 : 7);
    }
    // Switches processing on first, so that the bypass below is a real change.
    client.dsp->put_APOEnable(1, 1);
    EXPECT_EQ(client.dsp->put_APOEnable(0, 1), S_OK);
    EXPECT_EQ(bypassAndMask(), bypassed);
}

TEST(AmdDsp, APushStopsWhereItMust) {
    struct Case {
        Controls changes;
        const char* refused;
        size_t skip;
        HRESULT expected;
        const char* order;
    };
    // A failure at block 8 only skips reading it back, and one at block 22 skips block 23, yet
    // block 0 is still written and the push succeeds. Either read of block 0, or its write, fails
    // the push. An output device of 1 or -1 leaves out blocks 20 to 23, and a gain outside its
    // range stops the push before the first write.
    const Case cases[] = {
        {{{"Orvix-Output Device", 1}}, "", 0, S_OK, "r0 w8 r8 w0 r0"},
        {{{"Orvix-Output Device", -1}}, "", 0, S_OK, "r0 w8 r8 w0 r0"},
        {{{"EFX:Orvix-Bypass Gain", 20000}}, "", 0, E_FAIL, "r0"},
        {{}, "Dsp::r0", 0, E_ACCESSDENIED, "r0"},
        {{}, "Dsp::w8", 0, S_OK, "r0 w8 w20 w21 w22 w23 w0 r0"},
        {{}, "Dsp::w22", 0, S_OK, "r0 w8 r8 w20 w21 w22 w0 r0"},
        {{}, "Dsp::w0", 0, E_ACCESSDENIED, "r0 w8 r8 w20 w21 w22 w23 w0"},
        {{}, "Dsp::r0", 1, E_ACCESSDENIED, kWholeMode},
        {{}, "Mode::get_QORAPOControlEnumerator", 0, E_ACCESSDENIED, ""},
    };
    AmdClient client;
    for (const Case& push : cases) {
        // Removes the refusal of the case before, which would otherwise stay in force.
        client.machine.faults.Reset();
        client.machine.faults.Fail(push.refused, E_ACCESSDENIED, push.skip);
        EXPECT_EQ(client.WriteMode(client.dsp, client.FullMode(push.changes)), push.expected) << push.order;
        EXPECT_EQ(client.driver.TakeOrder(), push.order);
    }
    client.machine.faults.Reset();
    EXPECT_EQ(client.WriteMode(client.dsp, {{"", 1}}), S_OK);
    EXPECT_EQ(client.driver.TakeOrder(), "");
    // A single write whose block is refused fails as such, whatever the driver answered.
    client.machine.faults.Fail("Dsp::w0", E_ACCESSDENIED);
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Enable", 1}), E_FAIL);
    EXPECT_EQ(client.driver.TakeOrder(), "r0 w0");
    client.machine.faults.Reset();

    UniqueBstr version;
    EXPECT_EQ(client.dsp->get_AmdDSPVersion(version.Put()), S_OK);
    EXPECT_STREQ(version.Get(), L"AMD DSP Lib Version = 3.-1.40.500");

    // The driver says S_OK and gives nothing back.
    client.driver.TakeOrder();
    client.driver.tamper = [](const std::string&, KsCall& call) { call.returned = 0; };
    UniqueVariant value;
    // A type set beforehand shows that the call itself resets the value to VT_EMPTY.
    value.vt = VT_I4;
    EXPECT_EQ(client.dsp->get_Property(nullptr, 0, &value), S_FALSE);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(client.dsp->get_AmdDSPVersion(version.Put()), E_FAIL);
    EXPECT_EQ(client.dsp->put_APOEnable(1, 1), E_FAIL);
    EXPECT_EQ(client.Put(client.dsp, {"EFX:Orvix-MBHL Enable", 1}), E_FAIL);
    EXPECT_EQ(client.WriteFile(client.dsp, client.FullMode()), E_FAIL);
    // Each of the five calls gives up after its first read, so no block is written on the strength
    // of an empty reply.
    EXPECT_EQ(client.driver.TakeOrder(), "r0 r0 r0 r0 r0");
}

TEST(AmdDsp, WithoutADspEveryCallButAModeFails) {
    DspClient client;
    SimulatedAmdDsp& driver = AddAmdDsp(client.machine, client.endpoint);
    driver.present = false;
    ComPtr<IQORAPOAmdDSP> dsp;
    EXPECT_EQ(CQORAPOAmdDSP::CreateForEndpoint(client.endpoint.id, &dsp), E_FAIL);
    EXPECT_EQ(dsp.Get(), nullptr);
    EXPECT_EQ(driver.TakeOrder(), "probe probe");

    ASSERT_EQ(CQORAPOAmdDSP::CreateInstance(&dsp), S_OK);
    UniqueBstr text;
    UniqueVariant value;
    for (const HRESULT result : {client.Put(dsp, {"EFX:Orvix-MBHL Enable", 1}), dsp->put_APOEnable(1, 1),
                                 dsp->get_Property(nullptr, 0, &value), dsp->get_AmdDSPVersion(text.Put())}) {
        EXPECT_EQ(result, E_FAIL);
    }
    // A mode is taken without a DSP; only a control that could not be read makes it fail.
    EXPECT_EQ(client.WriteMode(dsp, client.FullMode()), S_OK);
    client.machine.faults.Fail("Control::get_StrValue", E_ACCESSDENIED);
    EXPECT_EQ(client.WriteMode(dsp, client.FullMode()), E_ACCESSDENIED);
    client.machine.faults.Reset();
    EXPECT_EQ(client.WriteFile(dsp, client.FullMode()), E_NOTIMPL);
    // The object still has no DSP here, so E_POINTER in place of E_FAIL shows that null arguments
    // are checked first.
    for (const HRESULT result : {dsp->WriteControls(nullptr, nullptr, 0), dsp->ProcessConfigFile(nullptr, nullptr, 0),
                                 dsp->get_Property(nullptr, 0, nullptr), dsp->get_AmdDSPVersion(nullptr),
                                 dsp->put_dspDeviceId(nullptr), CQORAPOAmdDSP::CreateInstance(nullptr)}) {
        EXPECT_EQ(result, E_POINTER);
    }
}

TEST(AmdDsp, SurvivesTheFailureOfAnyCall) {
    DspClient client;
    SimulatedAmdDsp& driver = AddAmdDsp(client.machine, client.endpoint);
    std::wstring id = client.endpoint.id;
    const size_t failedRuns = client.SweepFailures([&] {
        // Clears the block before each run, so that the volume written by an earlier run cannot
        // pass for the result of this one.
        driver.SetBlock(0, {});
        ComPtr<IQORAPOAmdDSP> dsp;
        CQORAPOAmdDSP::CreateInstance(&dsp);
        const bool succeeded = dsp->put_dspDeviceId(id.data()) == S_OK &&
                               client.WriteMode(dsp, {{"EFX:Orvix-Master Volume", -60}}) == S_OK;
        // A run may fail, but one that reports success must have delivered the volume. This
        // catches an error that was swallowed on the way.
        EXPECT_TRUE(!succeeded || driver.Word(0, 12) == kMinus6DbQ23) << client.machine.faults.LastFailedCall();
        return succeeded;
    });
    // Guards the sweep itself: if hardly any call were made to fail, the check inside would prove
    // nothing.
    EXPECT_GT(failedRuns, 30U);
}

}  // namespace
}  // namespace test
