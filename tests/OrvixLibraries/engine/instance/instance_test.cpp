/*
 * Drives the engine through its C-style calls, as a host would, and pins down what a host can
 * observe: memory use, result codes, parameter numbers, reported state and independence between
 * instances. Some tests hold a raw instance pointer; others use the Engine helper and reach
 * through its instance member when they need the bare call. State builds up within a test, since
 * the sets made on one engine stay in force for the checks that follow, so the order of the lines
 * matters. Two long tables compare the named constants with literal numbers and need no engine.
 */
#include <string_view>
#include <thread>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

TEST(Instance, IsOneAllocationAndNeverAllocatesAgain) {
    // Stays null until orvixCreate fills it. The lambda below captures it by reference, so it sees
    // the created instance although it is defined earlier.
    OrvixInstance* instance = nullptr;
    // Eight blocks are cut into one block per channel, so kOrvixMaxChannels must not exceed 8, or
    // the loop would index past the end.
    Signal samples = Noise(8 * kBlock, 0.1);
    void* channels[kOrvixMaxChannels];
    for (size_t k = 0; k < kOrvixMaxChannels; ++k) {
        channels[k] = &samples[k * kBlock];
    }
    // ASSERT_EQ leaves only the lambda, not the test: a refused set is reported and the remaining
    // steps still run. The value is passed as eight bytes; on a little-endian machine, a parameter
    // that reads just four of them finds the low half, which holds all the values used here.
    const auto set = [&](OrvixParamId id, uint64_t value) { ASSERT_EQ(orvixSetParam(instance, id, &value), kOrvixOk); };

    // Starts after the noise buffer exists, so that the test's own memory stays out of the count.
    const AllocationCounter allocations;
    ASSERT_EQ(orvixCreate(&instance), kOrvixOk);
    set(kOrvixParamSampleRate, 88200);
    set(kOrvixParamInputMask, kOrvixMask71);
    set(kOrvixParamPreDownmixEnable, 0);
    set(kOrvixParamAmbiRoomIndex, 4);
    // Switching stages on is where a lazy design would allocate. The rate, the wide layout and the
    // room are already set, so these switches meet a demanding configuration.
    for (const OrvixParamId id :
         {kOrvixParamLcEnable, kOrvixParamAmbiEnable, kOrvixParamAmbiDeviceEnable, kOrvixParamVaeqMode,
          kOrvixParamGeqEnable, kOrvixParamAeqEnable, kOrvixParamMbhlMode}) {
        set(id, 1);
    }
    // Works in place: the same pointers serve as input and output, with a stride of 1 because each
    // channel has its own buffer.
    EXPECT_EQ(orvixProcess(instance, channels, 1, kOrvixFormatFloat, channels, 1, kOrvixFormatFloat, kBlock), kOrvixOk);
    // The single allocation is the instance itself, made by orvixCreate. The sets and the
    // processed block must add none, or the count would be 2 or more.
    EXPECT_EQ(allocations.Count(), 1U);
    EXPECT_LT(allocations.Bytes(), 3000000U);
    EXPECT_EQ(orvixDestroy(instance), kOrvixOk);
}

// Covers hosts that supply the memory themselves. The vector keeps ownership, so there is no
// orvixDestroy here.
TEST(Instance, InitialisesInAnyAlignedMemoryOfItsSize) {
    // The vector's storage normally starts on a multiple of 16, so offsets 8 and 24 give addresses
    // that are aligned to 8 but not to 16. An engine that needed 16 would fail on those two.
    for (const size_t offset : {0, 8, 16, 24}) {
        // The fill is nonzero so that an initialiser relying on zeroed memory would read garbage
        // and show it.
        std::vector<std::byte> memory(offset + orvixGetSize(), std::byte{0xA5});
        auto* instance = reinterpret_cast<OrvixInstance*>(&memory[offset]);
        ASSERT_EQ(orvixInit(instance), kOrvixOk);
        uint32_t latency = 0;
        EXPECT_EQ(orvixGetParam(instance, kOrvixParamLatency, &latency), kOrvixOk);
        // The same 210 that DefaultsRestoreTheInstanceWords expects after a return to defaults.
        EXPECT_EQ(latency, 210U);
        // Address 4 is not a multiple of 8. The alignment has to be checked before anything is
        // written: with offset 0 this address lies inside the instance just initialised, and only
        // orvixGetSize() - 4 bytes follow it.
        EXPECT_EQ(orvixInit(reinterpret_cast<OrvixInstance*>(&memory[4])), kOrvixErrAlignment);
    }
}

// Warnings are positive and errors negative, so a host can tell them apart by sign. The test goes
// from null pointers to refused values, then checks that the refusals left the sound unchanged.
TEST(Instance, AnswersMisuseWithItsCodes) {
    Engine engine;
    uint32_t word = 0;
    const char* text = nullptr;
    // Version and build info belong to the library, not to an instance, so a null instance is
    // accepted. The call stores a pointer to text in the variable; it does not copy characters
    // into a buffer.
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamVersion, &text), kOrvixOk);
    EXPECT_STREQ(text, "2.0.19.0.26383");
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamBuildInfo, &text), kOrvixOk);
    // The surrounding newlines in the search string demand that the version stands on a line of
    // its own within the longer text.
    EXPECT_NE(std::string_view(text).find("\n Version  2.0.19.0.26383\n"), std::string_view::npos) << text;
    EXPECT_EQ(orvixCreate(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixInit(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixDestroy(nullptr), kOrvixErrNullInstance);
    EXPECT_EQ(orvixSetParam(nullptr, kOrvixParamMasterVolume, &word), kOrvixErrNullInstance);
    // With both pointers null, the missing value pointer wins. The next line supplies one, and
    // only then is the null instance reported.
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamSampleRate, nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixGetParam(nullptr, kOrvixParamSampleRate, &word), kOrvixErrNullInstance);
    EXPECT_EQ(orvixSetParam(engine.instance, kOrvixParamMasterVolume, nullptr), kOrvixErrArgument);
    // An unknown id earns a warning rather than an error.
    EXPECT_EQ(orvixGetParam(engine.instance, 0x12345678, &word), kOrvixWarnUnknownParam);
    // Clearing the buffers is a command without a value, so the null that was refused for the
    // master volume is accepted here.
    EXPECT_EQ(orvixSetParam(engine.instance, kOrvixParamClearBuffers, nullptr), kOrvixOk);
    // These ids can be set but not read back; the answer is a warning.
    for (const OrvixParamId id : {kOrvixParamDefaults, kOrvixParamReset, kOrvixParamClearBuffers, kOrvixParamHpfCoeffs,
                                  kOrvixParamAeqCoeffs, kOrvixParamAmbiDeviceTuning, kOrvixParamSublmFilters}) {
        EXPECT_EQ(orvixGetParam(engine.instance, id, &word), kOrvixWarnNotReadable) << std::hex << id;
    }

    // Rows run from top to bottom on one engine, so an earlier row can affect a later one. The
    // limits are probed from both sides: 4 fade or hold blocks are accepted and 5 refused, and
    // framing 1025 is one past the block of 1024. Mask 0x1FF has nine bits and fails as too many
    // channels, while 0xFF has eight and fails as out of range.
    const struct {
        OrvixParamId id;
        uint64_t value;
        // Rows give literal numbers, so they check the value a host receives and not just the
        // constant's name.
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
        {kOrvixParamFadeOutBlocks, 4, 0},
        {kOrvixParamHoldBlocks, 4, 0},
        {kOrvixParamFadeInBlocks, 4, 0},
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
    // Exact equality with a fresh engine shows that no refused value was kept. The accepted rows
    // do not disturb this, since 4 is also the default for the fades, and no fade is started here.
    EXPECT_EQ(engine.ProcessOnAll(noise), Engine().ProcessOnAll(noise));
}

// Hosts compare results with these numbers, and the tests elsewhere use the names: a wrong number would pass them.
TEST(Instance, ResultCodesAreTheNumbersHostsKnow) {
    // Two entries are distances, not codes. Added to kOrvixErrKavelinMode, -103999, the offset 400
    // gives -103599 and 200 gives -103799, the answers that AnswersMisuseWithItsCodes expects for
    // kOrvixParamVaeqMode and kOrvixParamPereqMode.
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
        {kOrvixErrNoMemory, -10004},
        {kOrvixErrCommonAlloc, -997},
        {kOrvixErrCommonVersion, -998},
        {kOrvixErrCommonClamped, -999},
        {kOrvixErrCommonRange, -1000},
        {kOrvixErrHoldState, -101999},
        {kOrvixErrFadeOutBlocks, -101998},
        {kOrvixErrHoldBlocks, -101997},
        {kOrvixErrFadeInBlocks, -101996},
        {kOrvixErrFader, -101995},
        {kOrvixErrFadeOnChange, -101994},
        {kOrvixErrOutputDevice, -101993},
        {kOrvixErrHpfEnable, -101992},
        {kOrvixErrDcCutEnable, -101991},
        {kOrvixErrMasterVolume, -101973},
        {kOrvixErrBypassGain, -101972},
        {kOrvixErrAeqLeftDelay, -101971},
        {kOrvixErrAeqRightDelay, -101970},
        {kOrvixErrGeqBandType, -101969},
        {kOrvixErrHpfCoeffs, -101968},
        {kOrvixErrAeqCoeffs, -101967},
        {kOrvixErrModeWord, -101966},
        {kOrvixErrBypassFlags, -101965},
        {kOrvixErrDeEnable, -101963},
        {kOrvixErrDeLevel, -101962},
        {kOrvixErrPreDownmixEnable, -101961},
        {kOrvixErrMasterVolumeImmediate, -101960},
        {kOrvixErrBalance, -101959},
        {kOrvixErrStateBlobVersion, -101958},
        {kOrvixErrStateBlobMagic, -101957},
        {kOrvixErrKavelinMode, -103999},
        {kOrvixErrKavelinVolumeDownstream, -103998},
        {kOrvixErrKavelinVolume, -103997},
        {kOrvixErrKavelinTargetSpl, -103996},
        {kOrvixErrKavelinSystemSpl, -103995},
        {kOrvixErrKavelinCalibration, -103994},
        {kOrvixErrKavelinHfCompensation, -103993},
        {kOrvixErrKavelinLfCompensation, -103992},
        {kOrvixErrKavelinHearingTest, -103991},
        {kOrvixErrKavelinRefHearingTest, -103990},
        {kOrvixErrKavelinContentDr, -103989},
        {kOrvixErrKavelinMaxLfGain, -103988},
        {kOrvixVaeqResultOffset, 400},
        {kOrvixPereqResultOffset, 200},
        {kOrvixErrSublmEnable, -108999},
        {kOrvixErrSublmInputGain, -108998},
        {kOrvixErrSublmMode, -108996},
        {kOrvixErrSublmLevel, -108995},
        {kOrvixErrSublmSpeakerSize, -108993},
        {kOrvixErrSublmDynamics, -108992},
        {kOrvixErrSublmHrmLevel, -108991},
        {kOrvixErrSublmHrmShape, -108990},
        {kOrvixErrAeqEnable, -109999},
        {kOrvixErrAeqInputGain, -109998},
        {kOrvixErrAeqOutputGain, -109997},
        {kOrvixErrAeqBypassGain, -109996},
        {kOrvixErrAeqBiquads, -109994},
        {kOrvixErrGeqEnable, -110999},
        {kOrvixErrGeqInputGain, -110998},
        {kOrvixErrGeqBand0, -110997},
        {kOrvixErrGeq5Enable, -110899},
        {kOrvixErrGeq5InputGain, -110898},
        {kOrvixErrGeq5Band0, -110897},
        {kOrvixErrMbhlEnable, -111999},
        {kOrvixErrMbhlOutputGain, -111998},
        {kOrvixErrMbhlAnticlipEnable, -111997},
        {kOrvixErrMbhlAnticlipLevel, -111996},
        {kOrvixErrMbhlAttack, -111995},
        {kOrvixErrMbhlLowDecay, -111994},
        {kOrvixErrMbhlMidDecay, -111993},
        {kOrvixErrMbhlHighDecay, -111992},
        {kOrvixErrMbhlLowRatio, -111991},
        {kOrvixErrMbhlMidRatio, -111990},
        {kOrvixErrMbhlHighRatio, -111989},
        {kOrvixErrMbhlMode, -111988},
        {kOrvixErrMbhlBoost, -111987},
        {kOrvixErrMbhlLowCross, -111986},
        {kOrvixErrMbhlMidCross, -111985},
        {kOrvixErrMbhlLowThreshold, -111984},
        {kOrvixErrMbhlMidThreshold, -111983},
        {kOrvixErrMbhlHighThreshold, -111982},
        {kOrvixErrMbhlLowMakeup, -111981},
        {kOrvixErrMbhlMidMakeup, -111980},
        {kOrvixErrMbhlHighMakeup, -111979},
        {kOrvixErrMbhlDistortionPrevention, -111978},
        {kOrvixErrMrEnable, -229000},
        {kOrvixErrMrFilterMode, -228999},
        {kOrvixErrMrGain, -228998},
        {kOrvixErrLcEnable, -239000},
        {kOrvixErrLcLoudness, -238998},
        {kOrvixErrLcPreset, -238997},
        {kOrvixErrAmbiEnable, -249000},
        {kOrvixErrAmbiOutputGain, -248999},
        {kOrvixErrAmbiRoomIndex, -248998},
        {kOrvixErrAmbiStereoMode, -248997},
        {kOrvixErrAmbiDeviceEnable, -248996},
        {kOrvixErrAmbiDeviceTuning, -248995},
        {kOrvixErrAmbiChannelCount, -248993},
        {kOrvixErrAmbiFilterSet, -248992},
        {kOrvixErrAmbiProcess, -248991},
    };
    for (const auto& [named, number] : codes) {
        // The number is printed because the constant's name is lost once it is in the table;
        // search for it to find the failing row.
        EXPECT_EQ(named, number) << number;
    }
}

// The same for the ids that hosts address: a wrong number would pass every test that takes the name.
TEST(Instance, ParameterIdsAreTheNumbersHostsKnow) {
    // The Vaeq and Pereq ids repeat the Kavelin layout at steps of 0x1000: mode is 0x100150C0,
    // 0x100160C0 and 0x100170C0, and the ids ending in All finish in CC in all three. A new id in
    // one group should keep that spacing.
    const std::pair<OrvixParamId, OrvixParamId> ids[] = {
        {kOrvixParamSampleRate, 0x10015141},
        {kOrvixParamInputChannels, 0x10015142},
        {kOrvixParamInputMask, 0x10015143},
        {kOrvixParamOutputSampleRate, 0x10015144},
        {kOrvixParamOutputChannels, 0x10015145},
        {kOrvixParamOutputMask, 0x10015146},
        {kOrvixParamDefaults, 0x10015147},
        {kOrvixParamReset, 0x10015148},
        {kOrvixParamClearBuffers, 0x10015149},
        {kOrvixParamFraming, 0x1001514A},
        {kOrvixParamFrameGranularity, 0x1001514B},
        {kOrvixParamLatency, 0x1001514C},
        {kOrvixParamBuildInfo, 0x1001514D},
        {kOrvixParamVersion, 0x1001514E},
        {kOrvixParamOutputDevice, 0x10015200},
        {kOrvixParamHpfEnable, 0x10015201},
        {kOrvixParamDeEnable, 0x10015202},
        {kOrvixParamDeLevel, 0x10015203},
        {kOrvixParamDcCutEnable, 0x10015204},
        {kOrvixParamPreDownmixEnable, 0x10015205},
        {kOrvixParamHoldState, 0x10015206},
        {kOrvixParamFadeOutBlocks, 0x10015207},
        {kOrvixParamHoldBlocks, 0x10015208},
        {kOrvixParamFadeInBlocks, 0x10015209},
        {kOrvixParamFader, 0x1001520A},
        {kOrvixParamFadeOnChange, 0x1001520B},
        {kOrvixParamHpfCoeffs, 0x1001520C},
        {kOrvixParamAeqAltFir, 0x1001520D},
        {kOrvixParamModeWord, 0x1001520E},
        {kOrvixParamBypassFlags, 0x1001520F},
        {kOrvixParamMasterVolume, 0x10015210},
        {kOrvixParamMasterVolumeImmediate, 0x10015211},
        {kOrvixParamBypassGain, 0x10015212},
        {kOrvixParamAeqLeftDelay, 0x10015213},
        {kOrvixParamAeqRightDelay, 0x10015214},
        {kOrvixParamGeqBandType, 0x10015215},
        {kOrvixParamChainSettings, 0x10015216},
        {kOrvixParamTuning, 0x10015217},
        {kOrvixParamBalance, 0x10015219},
        {kOrvixParamStateBlobVersion, 0x1001521A},
        {kOrvixParamStateBlob, 0x1001521B},
        {kOrvixParamStageBlocks, 0x1001521C},
        {kOrvixParamStoredTuning, 0x10015301},
        {kOrvixParamAeqCoeffs, 0x10015034},
        {kOrvixParamAeqAll, 0x10015035},
        {kOrvixParamGeqAll, 0x1001504C},
        {kOrvixParamGeqRightAll, 0x10015059},
        {kOrvixParamGeq5All, 0x10015067},
        {kOrvixParamGeq5RightAll, 0x1001506F},
        {kOrvixParamGeqShelfType, 0x10015070},
        {kOrvixParamGeqShelfTypeRead, 0x1001505A},
        {kOrvixParamAmbiDeviceTuning, 0x100150E5},
        {kOrvixParamAmbiAll, 0x100150E6},
        {kOrvixParamKavelinMode, 0x100150C0},
        {kOrvixParamKavelinAll, 0x100150CC},
        {kOrvixParamVaeqMode, 0x100160C0},
        {kOrvixParamVaeqSystemSpl, 0x100160C4},
        {kOrvixParamVaeqLfCompensation, 0x100160C7},
        {kOrvixParamVaeqAll, 0x100160CC},
        {kOrvixParamPereqMode, 0x100170C0},
        {kOrvixParamPereqSystemSpl, 0x100170C4},
        {kOrvixParamPereqLfCompensation, 0x100170C7},
        {kOrvixParamPereqAll, 0x100170CC},
        {kOrvixParamSublmFilters, 0x10016308},
        {kOrvixParamSublmAll, 0x10016309},
        {kOrvixParamMbhlMidDecay, 0x10016336},
        {kOrvixParamMbhlHighDecay, 0x10016337},
        {kOrvixParamMbhlMidRatio, 0x10016339},
        {kOrvixParamMbhlHighRatio, 0x1001633A},
        {kOrvixParamMbhlMidThreshold, 0x10016340},
        {kOrvixParamMbhlHighThreshold, 0x10016341},
        {kOrvixParamMbhlMidMakeup, 0x10016343},
        {kOrvixParamMbhlHighMakeup, 0x10016344},
        {kOrvixParamMbhlDpRecords, 0x10016346},
        {kOrvixParamMbhlCrossovers, 0x10016347},
        {kOrvixParamMbhlAll, 0x10016348},
        {kOrvixParamLcAll, 0x10016353},
        {kOrvixParamMrAll, 0x10016373},
    };
    for (const auto& [named, number] : ids) {
        EXPECT_EQ(named, number) << std::hex << number;
    }
}

TEST(Instance, ReportsTheFramingAndChannelsThatItReallyHas) {
    Engine engine;
    // Checks the three signs of framing together, so that the reported values cannot drift from
    // what processing accepts. The parameter reads back as kBlock or 0, whatever value switched it
    // on.
    const auto expectFraming = [&](bool on) {
        EXPECT_EQ(engine.Get(kOrvixParamFraming), on ? kBlock : 0);
        EXPECT_EQ(engine.Get(kOrvixParamFrameGranularity), on ? 1 : kBlock);
        Channels out;
        // 100 frames are no multiple of the 1024-frame block, so they pass only with framing on.
        // The channel count is read from the engine, which keeps the call valid after each layout
        // change.
        EXPECT_EQ(engine.TryProcess(Channels(engine.Get(kOrvixParamInputChannels), Signal(100)), &out),
                  on ? kOrvixOk : kOrvixErrArgument);
    };
    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    // Framing was off before the defaults and is still off.
    expectFraming(false);
    engine.Set(kOrvixParamInputMask, kOrvixMask51);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassOn);
    // Plain bypass still folds 5.1 down to stereo; only the flag set next lets the output layout
    // follow the input.
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMaskStereo);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoDownmix);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMask51);
    // Framing is on by now, although kOrvixParamFraming has not been set: it came with the changes
    // above.
    expectFraming(true);
    engine.Set(kOrvixParamFraming, kBlock);  // The largest value that turns it on; the block stays as it is.
    expectFraming(true);
    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    EXPECT_EQ(engine.Get(kOrvixParamInputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamOutputChannels), 2U);
    // The defaults have brought back two channels each way but left framing on, the counterpart of
    // the first check, where it stayed off.
    expectFraming(true);
}

// The defaults reach the instance's own words too, but neither the framing nor the hold length.
TEST(Instance, DefaultsRestoreTheInstanceWords) {
    // Begins away from the default rate and layout, and the sets below do the same for the other
    // words, so that a word the defaults missed would show.
    Engine engine(44100, kOrvixMask51, true);
    // The three counts differ from one another, which would expose words stored in each other's
    // place, and all lie within the accepted maximum of 4.
    engine.Set(kOrvixParamFadeInBlocks, 1);
    engine.Set(kOrvixParamFadeOutBlocks, 2);
    engine.Set(kOrvixParamHoldBlocks, 3);
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamStateBlobVersion, 1);
    // Turns off the framing that the constructor asked for, so the 0 read at the end shows that
    // the defaults did not switch it back on.
    engine.Set(kOrvixParamFraming, 0);
    ASSERT_EQ(orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr), kOrvixOk);
    EXPECT_EQ(engine.Get(kOrvixParamSampleRate), 48000U);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamInputMask), kOrvixMaskStereo);
    EXPECT_EQ(engine.Get<OrvixSpeakerMask>(kOrvixParamOutputMask), kOrvixMaskStereo);
    EXPECT_EQ(engine.Get(kOrvixParamInputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamOutputChannels), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeInBlocks), 4U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeOutBlocks), 4U);
    // Still the 3 set above, while both fade lengths went back to 4.
    EXPECT_EQ(engine.Get(kOrvixParamHoldBlocks), 3U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeOnChange), 0U);
    EXPECT_EQ(engine.Get(kOrvixParamStateBlobVersion), 3U);
    EXPECT_EQ(engine.Get(kOrvixParamFraming), 0U);
    EXPECT_EQ(engine.Get(kOrvixParamLatency), 210U);
}

TEST(Instance, DoesNotDisturbOthersOnOtherThreads) {
    // Each call builds its own engine, so two calls running at once can meet only in state that
    // the library shares between instances. Writable tables or scratch memory of that kind would
    // corrupt one of the results.
    const auto render = [](uint32_t room) {
        Engine engine(48000, kOrvixMask51);
        engine.Set(kOrvixParamPreDownmixEnable, 0);
        Channels out;
        // Sending the whole parameter block before each processed block repeats the setup work
        // four times, which gives the two threads more chances to overlap. One channel per round
        // is kept for comparison.
        for (int rebuild = 0; rebuild < 4; ++rebuild) {
            engine.Set(kOrvixParamAmbiAll, OrvixAmbiParams{1, kOrvixUnityQ15, room, 0, 1});
            out.push_back(engine.ProcessOnAll(Noise(kBlock, 0.05))[0]);
        }
        return out;
    };
    Channels onThread;
    std::thread other([&] { onThread = render(3); });
    const Channels here = render(4);
    // The join must come before onThread is read; without it the comparison would race with the
    // thread's write.
    other.join();
    // The references are rendered after the join, with nothing else running. Exact equality works
    // because Noise gives the same samples for the same arguments.
    EXPECT_EQ(onThread, render(3));
    EXPECT_EQ(here, render(4));
    // Guards the two checks above: if both rooms sounded alike, a mix-up between the instances
    // could go unnoticed.
    EXPECT_NE(here, onThread);
}

}  // namespace
}  // namespace test
