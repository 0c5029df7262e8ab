#include <string_view>
#include <thread>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

TEST(Instance, IsOneAllocationAndNeverAllocatesAgain) {
    OrvixInstance* instance = nullptr;
    Signal samples = Noise(8 * kBlock, 0.1);
    void* channels[kOrvixMaxChannels];
    for (size_t k = 0; k < kOrvixMaxChannels; ++k) {
        channels[k] = &samples[k * kBlock];
    }
    const auto set = [&](OrvixParamId id, uint64_t value) { ASSERT_EQ(orvixSetParam(instance, id, &value), kOrvixOk); };

    const AllocationCounter allocations;
    ASSERT_EQ(orvixCreate(&instance), kOrvixOk);
    set(kOrvixParamSampleRate, 88200);
    set(kOrvixParamInputMask, kOrvixMask71);
    set(kOrvixParamPreDownmixEnable, 0);
    set(kOrvixParamAmbiRoomIndex, 4);
    for (const OrvixParamId id :
         {kOrvixParamLcEnable, kOrvixParamAmbiEnable, kOrvixParamAmbiDeviceEnable, kOrvixParamVaeqMode,
          kOrvixParamGeqEnable, kOrvixParamAeqEnable, kOrvixParamMbhlMode}) {
        set(id, 1);
    }
    EXPECT_EQ(orvixProcess(instance, channels, 1, kOrvixFormatFloat, channels, 1, kOrvixFormatFloat, kBlock), kOrvixOk);
    EXPECT_EQ(allocations.Count(), 1U);
    EXPECT_LT(allocations.Bytes(), 3000000U);
    EXPECT_EQ(orvixDestroy(instance), kOrvixOk);
}

TEST(Instance, InitialisesInAnyAlignedMemoryOfItsSize) {
    for (const size_t offset : {0, 8, 16, 24}) {
        std::vector<std::byte> memory(offset + orvixGetSize(), std::byte{0xA5});
        auto* instance = reinterpret_cast<OrvixInstance*>(&memory[offset]);
        ASSERT_EQ(orvixInit(instance), kOrvixOk);
        uint32_t latency = 0;
        EXPECT_EQ(orvixGetParam(instance, kOrvixParamLatency, &latency), kOrvixOk);
        EXPECT_EQ(latency, 210U);
        EXPECT_EQ(orvixInit(reinterpret_cast<OrvixInstance*>(&memory[4])), kOrvixErrAlignment);
    }
}

TEST(Instance, AnswersMisuseWithItsCodes) {
    Engine engine;
    uint32_t word = 0;
    const char* text = nullptr;
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamVersion, &text), kOrvixOk);
    EXPECT_STREQ(text, "2.0.19.0.26383");
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamBuildInfo, &text), kOrvixOk);
    EXPECT_NE(std::string_view(text).find("2.0.19.0.26383"), std::string_view::npos);
    EXPECT_EQ(orvixCreate(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixInit(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixDestroy(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixSetParam(nullptr, kOrvixParamMasterVolume, &word), kOrvixErrNullInstance);
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamSampleRate, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamSampleRate, &word), kOrvixErrNullInstance);
    EXPECT_EQ(orvixSetParam(engine.instance, kOrvixParamMasterVolume, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixGetParam(engine.instance, 0x12345678, &word), kOrvixWarnUnknownParam);
    EXPECT_EQ(orvixSetParam(engine.instance, kOrvixParamClearBuffers, nullptr), kOrvixOk);
    for (const OrvixParamId id : {kOrvixParamDefaults, kOrvixParamReset, kOrvixParamClearBuffers, kOrvixParamHpfCoeffs,
                                  kOrvixParamAeqCoeffs, kOrvixParamAmbiDeviceTuning, kOrvixParamSublmFilters}) {
        EXPECT_EQ(orvixGetParam(engine.instance, id, &word), kOrvixWarnNotReadable) << std::hex << id;
    }

    const struct {
        OrvixParamId id;
        uint64_t value;
        OrvixResult result;
    } sets[] = {
        {kOrvixParamInputChannels, 2, 10004},
        {kOrvixParamOutputSampleRate, 48000, 10004},
        {kOrvixParamOutputChannels, 2, 10004},
        {kOrvixParamOutputMask, kOrvixMaskStereo, 10004},
        {kOrvixParamFrameGranularity, 1, 10004},
        {kOrvixParamLatency, 1, 10004},
        {kOrvixParamBuildInfo, 1, 10004},
        {kOrvixParamVersion, 1, 10004},
        {kOrvixParamStoredTuning, 1, 10004},
        {kOrvixParamKavelinMode, 1, 10003},
        {kOrvixParamSampleRate, 22050, -10006},
        {kOrvixParamInputMask, 0x1FF, -19997},
        {kOrvixParamInputMask, 0xFF, -10012},
        {kOrvixParamInputMask, 0xFF, -10012},  // The second try must not find it stored.
        {kOrvixParamFraming, 1025, -19993},
        {kOrvixParamHoldState, 2, -101999},
        {kOrvixParamFadeOutBlocks, 5, -101998},
        {kOrvixParamHoldBlocks, 5, -101997},
        {kOrvixParamFadeInBlocks, 5, -101996},
        {kOrvixParamFader, 4, -101995},
        {kOrvixParamFadeOnChange, 2, -101994},
        {kOrvixParamMasterVolumeImmediate, 0x800000, -101960},
        {kOrvixParamStateBlobVersion, 4, -101958},
        {kOrvixParamVaeqMode, 4, -103599},
        {kOrvixParamPereqMode, 4, -103799},
    };
    for (const auto& set : sets) {
        EXPECT_EQ(engine.TrySet(set.id, set.value), set.result) << std::hex << set.id;
    }
    const Signal noise = Noise(2 * kBlock, 0.1);
    EXPECT_EQ(engine.ProcessOnAll(noise), Engine().ProcessOnAll(noise));
}

// Hosts compare results with these numbers; the tests elsewhere use the names.
TEST(Instance, ResultCodesAreTheNumbersHostsKnow) {
    const std::pair<OrvixResult, OrvixResult> codes[] = {
        {kOrvixOk, 0},
        {kOrvixWarnUnknownParam, 10003},
        {kOrvixWarnReadOnly, 10004},
        {kOrvixWarnNotReadable, 10005},
        {kOrvixWarnFaderBusy, 101900},
        {kOrvixErrSampleFormat, -10001},
        {kOrvixErrOutOfMemory, -10002},
        {kOrvixErrAlignment, -10003},
        {kOrvixErrArgument, -10006},
        {kOrvixErrRange, -10012},
        {kOrvixErrFraming, -19993},
        {kOrvixErrTooManyChannels, -19997},
        {kOrvixErrNullInstance, -20000},
        {kOrvixErrHpfCoeffs, -101968},
        {kOrvixErrAeqCoeffs, -101967},
        {kOrvixErrStateBlobVersion, -101958},
        {kOrvixErrStateBlobMagic, -101957},
    };
    for (const auto& [named, number] : codes) {
        EXPECT_EQ(named, number);
    }
}

TEST(Instance, ReportsTheFramingAndChannelsThatItReallyHas) {
    Engine engine;
    const auto expectFraming = [&](bool on) {
        EXPECT_EQ(engine.Get(kOrvixParamFraming), on ? kBlock : 0);
        EXPECT_EQ(engine.Get(kOrvixParamFrameGranularity), on ? 1 : kBlock);
        Channels out;
        EXPECT_EQ(engine.TryProcess(Channels(engine.Get(kOrvixParamInputChannels), Signal(100)), &out),
                  on ? kOrvixOk : kOrvixErrArgument);
    };
    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    expectFraming(false);
    engine.Set(kOrvixParamInputMask, kOrvixMask51);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassOn);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMaskStereo);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoDownmix);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMask51);
    expectFraming(true);
    engine.Set(kOrvixParamFraming, kBlock);  // The largest value that turns it on; the block stays as it is.
    expectFraming(true);
    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    EXPECT_EQ(engine.Get(kOrvixParamInputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamOutputChannels), 2U);
    expectFraming(true);
}

// The defaults reach the instance's own words too, but neither the framing nor the hold length.
TEST(Instance, DefaultsRestoreTheInstanceWords) {
    Engine engine(44100, kOrvixMask51, true);
    engine.Set(kOrvixParamFadeInBlocks, 1);
    engine.Set(kOrvixParamFadeOutBlocks, 2);
    engine.Set(kOrvixParamHoldBlocks, 3);
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamStateBlobVersion, 1);
    engine.Set(kOrvixParamFraming, 0);
    ASSERT_EQ(orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr), kOrvixOk);
    EXPECT_EQ(engine.Get(kOrvixParamSampleRate), 48000U);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamInputMask), kOrvixMaskStereo);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMaskStereo);
    EXPECT_EQ(engine.Get(kOrvixParamInputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamOutputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeInBlocks), 4U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeOutBlocks), 4U);
    EXPECT_EQ(engine.Get(kOrvixParamHoldBlocks), 3U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeOnChange), 0U);
    EXPECT_EQ(engine.Get(kOrvixParamStateBlobVersion), 3U);
    EXPECT_EQ(engine.Get(kOrvixParamFraming), 0U);
    EXPECT_EQ(engine.Get(kOrvixParamLatency), 210U);
}

TEST(Instance, DoesNotDisturbOthersOnOtherThreads) {
    const auto render = [](uint32_t room) {
        Engine engine(48000, kOrvixMask51);
        engine.Set(kOrvixParamPreDownmixEnable, 0);
        Channels out;
        for (int rebuild = 0; rebuild < 4; ++rebuild) {
            engine.Set(kOrvixParamAmbiAll, OrvixAmbiParams{1, kOrvixUnityQ15, room, 0, 1});
            out.push_back(engine.ProcessOnAll(Noise(kBlock, 0.05))[0]);
        }
        return out;
    };
    Channels onThread;
    std::thread other([&] { onThread = render(3); });
    const Channels here = render(4);
    other.join();
    EXPECT_EQ(onThread, render(3));
    EXPECT_EQ(here, render(4));
    EXPECT_NE(here, onThread);
}

}  // namespace
}  // namespace test
