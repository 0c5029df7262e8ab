/*
 * Tests the chain's surround block at two levels: through a whole engine, where parameters go in
 * and sound comes out, and as a block alone, whose fields can be read. In both, setters store
 * values and raise dirty flags, and the next processing call rebuilds the stale side. The render
 * side turns the input channels into two ears, then the output stage applies the device tuning to
 * them in place. Many tests therefore process one block first, so that both sides exist and the
 * flags are down.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "engine/chain/ambi_block.h"

namespace test {
namespace {

struct AmbiEngine : Engine {
    // The pre-downmixer is switched off so that the surround channels reach the block one by one.
    AmbiEngine(uint32_t rate, OrvixSpeakerMask mask) : Engine(rate, mask) {
        MakeLinear();
        Set(kOrvixParamPreDownmixEnable, 0);
        Set(kOrvixParamAmbiEnable, 1);
    }

    /// Both ears' answer to an impulse on one input, starting from silence.
    Channels Response(size_t channel) {
        // Without the reset, tails of the previous response would leak into this one, and one
        // engine could not be asked about several channels.
        orvixSetParam(instance, kOrvixParamReset, nullptr);
        Channels in(Get(kOrvixParamInputChannels), Signal(2 * kBlock));
        in[channel][0] = 0.1F;
        return Process(in);
    }

    double LeftOverRightDb(size_t channel) {
        const Channels ears = Response(channel);
        return ToDb(Rms(ears[0]) / Rms(ears[1]));
    }
};

/// To within the rounding of the flat graphic EQ, which sweeps in during an instance's first blocks.
void ExpectSameSound(const Channels& a, const Channels& b) {
    EXPECT_LT(MaxDifference(a[0], b[0]), 1e-5);
    EXPECT_LT(MaxDifference(a[1], b[1]), 1e-5);
}

/// A device whose equaliser only delays, by as much as it says.
struct DelayDevice {
    // The tuning is read as consecutive chunks, so `device` must stay the first member with `eq`
    // right behind it, and its size has to count both. The last three values are the two ears'
    // delays and the latency they are reported as.
    explicit DelayDevice(uint32_t samples)
        : eq{sizeof(eq), kAmbiRgpq.tag, kAmbiRgpq.version, 48000, samples, samples, samples} {}

    AmbiDeviceChunk device{sizeof(DelayDevice), kAmbiRdev.tag, kAmbiRdev.version};
    AmbiEqChunk eq;
};

TEST(AmbiBlock, PutsEachChannelOnItsSide) {
    // The expected strings follow the input order, which puts the low-frequency channel last in
    // 5.1 but fourth in 7.1.
    const struct {
        OrvixSpeakerMask mask;
        uint32_t rate;
        std::string sides;
    } layouts[] = {{kOrvixMaskStereo, 32000, "LR"}, {kOrvixMask51, 44100, "CLRLRC"}, {kOrvixMask71, 96000, "CLRCLRLR"}};
    for (const auto& layout : layouts) {
        AmbiEngine engine(layout.rate, layout.mask);
        engine.Set(kOrvixParamMrGain, int16_t{0});
        std::string sides;
        for (size_t channel = 0; channel < layout.sides.size(); ++channel) {
            const double db = engine.LeftOverRightDb(channel);
            // A silent ear makes the ratio infinite or not a number, which is shown as '-' and so
            // cannot pass for a centred channel.
            sides += std::isfinite(db) ? (db > 2 ? 'L' : (db < -2 ? 'R' : 'C')) : '-';
        }
        EXPECT_EQ(sides, layout.sides);
    }
}

TEST(AmbiBlock, RebuildsWhenThePreDownmixerChangesItsInput) {
    AmbiEngine switched(48000, kOrvixMask51);
    // Channel 3 is the left surround, whose sound changes once it is mixed down before the block.
    const Channels surround = switched.Response(3);
    switched.Set(kOrvixParamPreDownmixEnable, 1);
    // The reference engine has the downmixer on before its first block, so it is built for that
    // input from the start. The switched engine can match it only if it rebuilds.
    AmbiEngine fresh(48000, kOrvixMask51);
    fresh.Set(kOrvixParamPreDownmixEnable, 1);
    ExpectSameSound(switched.Response(3), fresh.Response(3));
    switched.Set(kOrvixParamPreDownmixEnable, 0);
    ExpectSameSound(switched.Response(3), surround);
}

TEST(AmbiBlock, StereoIsSpreadOverThreeSpeakersFrontOrWide) {
    double spreadDb[2] = {};
    for (const uint32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        AmbiEngine engine(48000, kOrvixMaskStereo);
        engine.Set(kOrvixParamAmbiStereoMode, mode);
        spreadDb[mode - 1] = engine.LeftOverRightDb(0);
        EXPECT_GT(spreadDb[mode - 1], 2);
        EXPECT_LT(engine.LeftOverRightDb(1), -2);
        // The upmix is symmetric: what both sides share comes from the middle.
        const Channels ears = engine.Process(Channels(2, Impulse(2 * kBlock, 0.1F)));
        // Both inputs carry the same impulse, so a difference between the ears could only come
        // from the upmix or the filters.
        EXPECT_NEAR(ToDb(Rms(ears[0]) / Rms(ears[1])), 0, 0.01);
    }
    // The wide mode has to set the left input apart by at least 1 dB more than the front mode
    // does.
    EXPECT_GT(spreadDb[1], spreadDb[0] + 1);
}

/// A block of its own in caller memory, as the chain creates it.
struct Block {
    // The members are initialised before this body runs, so `memory` already has its full size
    // although it is declared below.
    Block() { EXPECT_EQ(orvixAmbiBlockCreate(&block, memory.data(), nullptr), kOrvixOk); }
    // The destructor's body runs before the members go, so the block is freed while its memory
    // still exists.
    ~Block() { orvixAmbiBlockFree(block, nullptr); }

    /// One block of `in` through both sides.
    OrvixResult Run(uint32_t channelCount, uint32_t speakerMask) {
        // Channels lie one after the other in `in`, a block apart. Entries past the channel count
        // stay null.
        float* inputs[8] = {};
        for (uint32_t c = 0; c < channelCount; ++c) {
            inputs[c] = &in[c * kBlock];
        }
        float* const outputs[] = {&out[0], &out[kBlock]};
        const OrvixResult rendered =
            orvixAmbiRenderProcess(block, inputs, outputs, &channelCount, &speakerMask, scratch);
        // A successful render changes the count from that of the inputs to the two ears it wrote.
        EXPECT_EQ(channelCount, rendered == kOrvixOk ? 2U : channelCount);
        // The output stage works on the rendered ears in place and is skipped if rendering failed,
        // so the first error is the one returned.
        return rendered != kOrvixOk ? rendered : orvixAmbiOutputStageProcess(block, outputs);
    }

    std::vector<std::byte> memory = std::vector<std::byte>(orvixAmbiGetMemorySize());
    OrvixAmbiBlock* block = nullptr;
    alignas(32) float in[8 * kBlock] = {};
    alignas(32) float out[2 * kBlock] = {};
    alignas(32) std::byte scratch[32 * 1024] = {};
};

TEST(AmbiBlock, AResetSilencesBothSides) {
    Block b;
    const Signal noise = Noise(6 * kBlock);
    std::copy(noise.begin(), noise.end(), b.in);
    ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
    ASSERT_EQ(orvixAmbiBlockReset(b.block), kOrvixOk);
    // With silent input, whatever is heard in the second run can only be state that outlived the
    // reset.
    std::fill(std::begin(b.in), std::end(b.in), 0.0F);
    ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
    EXPECT_EQ(Peak(Samples(b.out, 2 * kBlock)), 0);  // Neither the room's tail nor the canceller's delays remain.
}

/// The default device tuning with as many spare bytes behind its canceller as the block can store.
std::vector<uint32_t> LargestDeviceTuning(uint32_t bytes) {
    // Room for the default tuning is kept even if `bytes` is smaller, as the copy below needs it.
    // The extra word covers sizes that are not a multiple of 4: 1081 bytes take 271 words.
    std::vector<uint32_t> chunk(std::max<size_t>(bytes, sizeof(ambiDefaultDeviceTuning)) / 4 + 1, 0xABABABAB);
    std::memcpy(chunk.data(), &ambiDefaultDeviceTuning, sizeof(ambiDefaultDeviceTuning));
    // Word 0 is the size of the whole tuning. The canceller's chunk follows the 16-byte device
    // header, so both sizes have to change together.
    chunk[0] = bytes;
    chunk[4] = bytes - 16;  // The canceller's size word.
    return chunk;
}

TEST(AmbiBlock, FeedsOnlyTheTuningChannelsWhoseSpeakersTheMaskHolds) {
    // Tuning 4's channels have the speaker codes 1, 2, 3, 4, 5, 7, 8, 9, 10 and 0x2000001 (low frequencies).
    constexpr uint8_t kNone = 13;
    // Each map entry belongs to a tuning channel and names the input that feeds it, or kNone.
    // Inputs are numbered by the set bits of the mask from the lowest up. In 0x7A7 these are bits
    // 0, 1, 2, 5, 7, 8, 9 and 10, so the low frequencies at bit 5 are input 3 and bit 7 is input
    // 4.
    const struct {
        uint32_t channels, mask;
        std::array<uint8_t, 10> map;
    } layouts[] = {
        {1, 0x1, {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
        {2, 0x6, {kNone, 0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
        {6, 0x3F, {0, 1, 2, 3, 4, kNone, kNone, kNone, kNone, 5}},
        {8, 0x7A7, {0, 1, 2, kNone, kNone, 4, 5, 6, 7, 3}},
        {8, 0xA03F, {0, 1, 2, 3, 4, kNone, kNone, kNone, kNone, 5}},  // The height pair has no tuning channel.
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << layout.mask);
        Block b;
        ASSERT_EQ(b.Run(layout.channels, layout.mask), kOrvixOk);
        EXPECT_EQ(b.block->tuningChannelCount, 10U);
        EXPECT_TRUE(std::equal(layout.map.begin(), layout.map.end(), b.block->channelMap.begin()));
    }

    // Stereo without upmix: the left input sounds from the left speaker alone, as the left of 5.1 does.
    Block stereo;
    Block surround;
    // Left is input 0 in stereo but input 1 in 5.1, after the centre.
    stereo.in[0] = 0.5F;
    surround.in[kBlock] = 0.5F;
    ASSERT_EQ(stereo.Run(2, kOrvixMaskStereo), kOrvixOk);
    ASSERT_EQ(surround.Run(6, kOrvixMask51), kOrvixOk);
    EXPECT_GT(Rms(Samples(stereo.out, kBlock)), 1e-3);
    for (size_t n = 0; n < 2 * kBlock; ++n) {
        ASSERT_NEAR(stereo.out[n], surround.out[n], 1e-6) << n;
    }
}

TEST(AmbiBlock, StoresDeviceTuningsUpTo1080BytesAndRebuildsForEverySet) {
    Block b;
    ASSERT_GE(sizeof(b.scratch), orvixAmbiGetScratchSize());
    ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
    const std::vector<uint32_t> largest = LargestDeviceTuning(1080);
    ASSERT_EQ(orvixAmbiSetDeviceTuning(b.block, largest.data()), kOrvixOk);
    // The spare bytes are stored with the rest, since all 1080 are compared.
    EXPECT_EQ(std::memcmp(b.block->deviceTuning.data(), largest.data(), 1080), 0);
    ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);

    const auto stored = b.block->deviceTuning;
    // Both rooms see the same two sets. In room 3 the centre filter depends on the device's
    // canceller, so a new tuning makes the render side stale as well; in room 0 only the output
    // stage is affected.
    for (const uint32_t room : {0, 3}) {
        ASSERT_EQ(orvixAmbiSetRoomIndex(b.block, room), kOrvixOk);
        ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
        for (const uint32_t size : {1081, 0}) {
            SCOPED_TRACE(testing::Message() << "room " << room << ", size " << size);
            // The flags are cleared by hand, so what is read below was raised by this one call.
            b.block->renderDirty = b.block->outputDirty = 0;
            // Neither size replaces the stored tuning: 1081 is refused as one byte too many, while
            // 0 is accepted and copies nothing. The output side is marked for a rebuild in both
            // cases.
            EXPECT_EQ(orvixAmbiSetDeviceTuning(b.block, LargestDeviceTuning(size).data()),
                      size == 0 ? kOrvixOk : -248995);
            EXPECT_EQ(b.block->deviceTuning, stored);
            EXPECT_EQ(b.block->outputDirty, 1U);
            EXPECT_EQ(b.block->renderDirty, room == 3 ? 1U : 0U);
        }
    }

    // A shorter tuning leaves nothing of the longer one behind it.
    ASSERT_EQ(orvixAmbiSetDeviceTuning(b.block, &ambiDefaultDeviceTuning), kOrvixOk);
    const auto* bytes = reinterpret_cast<const std::byte*>(b.block->deviceTuning.data());
    // The rest of the storage has to be zero up to byte 1080, where the pattern of the longer
    // tuning stood.
    EXPECT_EQ(std::count(bytes + sizeof(ambiDefaultDeviceTuning), bytes + 1080, std::byte{0}),
              1080 - sizeof(ambiDefaultDeviceTuning));
}

TEST(AmbiBlock, AsksForFixedMemoryAndRefusesMissingArguments) {
    EXPECT_EQ(orvixAmbiGetMemorySize(), 1808596U);
    EXPECT_EQ(orvixAmbiGetScratchSize(), 16384U + 144);
    OrvixAmbiBlock* none = nullptr;
    // Without caller memory and without an allocator there is nowhere to put the block.
    EXPECT_EQ(orvixAmbiBlockCreate(&none, nullptr, nullptr), -10004);
    EXPECT_EQ(orvixAmbiBlockFree(nullptr, nullptr), -10004);

    Block b;
    uint32_t value = 7;
    EXPECT_EQ(orvixAmbiBlockGetParam(b.block, kOrvixParamAmbiEnable, nullptr), -10006);
    EXPECT_EQ(orvixAmbiBlockGetParam(nullptr, kOrvixParamAmbiEnable, &value), -20000);
    EXPECT_EQ(orvixAmbiBlockSetParam(nullptr, kOrvixParamAmbiEnable, &value), -20000);
    EXPECT_EQ(orvixAmbiGetRoomIndex(nullptr, &value), -10006);
    EXPECT_EQ(orvixAmbiSetRoomIndex(nullptr, 1), -10006);
    EXPECT_EQ(orvixAmbiSetFilterSet(nullptr, 1), -10006);
    EXPECT_EQ(orvixAmbiSetRate(nullptr, 48000, kBlock), -10006);
    // The refused calls must leave the caller's variable as it was.
    EXPECT_EQ(value, 7U);
}

TEST(AmbiBlock, HandsItsTenPiecesBackInTheReverseOrder) {
    struct Ledger {
        static void* Allocate(uint32_t size, void* /*reserved*/, void* context) {
            auto& ledger = *static_cast<Ledger*>(context);
            ledger.memory.push_back(std::make_unique<std::byte[]>(size));
            ledger.given.push_back(ledger.memory.back().get());
            return ledger.given.back();
        }
        // Nothing is freed here, only noted. The pieces live until the ledger goes, so no address
        // can be handed out twice and confuse the comparison of the two lists.
        static void Release(void* piece, void* context) { static_cast<Ledger*>(context)->returned.push_back(piece); }

        std::vector<std::unique_ptr<std::byte[]>> memory;
        std::vector<void*> given, returned;
    } ledger;
    const OrvixAllocator allocator{Ledger::Allocate, Ledger::Release, &ledger};
    OrvixAmbiBlock* block = nullptr;
    ASSERT_EQ(orvixAmbiBlockCreate(&block, nullptr, &allocator), kOrvixOk);
    EXPECT_EQ(ledger.given.size(), 10U);
    ASSERT_EQ(orvixAmbiBlockFree(block, &allocator), kOrvixOk);
    // The last piece given has to be the first one returned, so the expected list is read
    // backwards.
    EXPECT_EQ(ledger.returned, std::vector<void*>(ledger.given.rbegin(), ledger.given.rend()));
}

TEST(AmbiBlock, FrontAndWideStereoGoThroughTheUpmix) {
    for (const uint32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Block road;
        Block upmix;
        // A first, silent block makes both renderers exist and leaves them in the same state. The
        // direct calls below need a built renderer.
        for (Block* b : {&road, &upmix}) {
            ASSERT_EQ(orvixAmbiSetStereoMode(b->block, mode), kOrvixOk);
            ASSERT_EQ(b->Run(2, kOrvixMaskStereo), kOrvixOk);
        }
        const Signal left = Noise(kBlock, 0.5, 1);
        const Signal right = Noise(kBlock, 0.5, 2);
        for (Block* b : {&road, &upmix}) {
            std::copy(left.begin(), left.end(), &b->in[0]);
            std::copy(right.begin(), right.end(), &b->in[kBlock]);
        }
        ASSERT_EQ(road.Run(2, kOrvixMaskStereo), kOrvixOk);
        float* const outputs[] = {&upmix.out[0], &upmix.out[kBlock]};
        ASSERT_EQ(ambiRenderUpmixStereo(upmix.block->renderer, &upmix.in[0], &upmix.in[kBlock]), kAmbiOk);
        // The upmix has already fed the renderer, so it is run without inputs of its own.
        ASSERT_EQ(ambiRenderProcess(upmix.block->renderer, nullptr, 0, outputs), kAmbiOk);
        ASSERT_EQ(orvixAmbiOutputStageProcess(upmix.block, outputs), kOrvixOk);
        // The comparison is bit for bit: both ways have to make the same calls in the same order,
        // not merely sound alike.
        EXPECT_EQ(std::memcmp(road.out, upmix.out, sizeof(road.out)), 0);
        EXPECT_GT(Rms(Samples(road.out, kBlock)), 0.01);
    }
}

TEST(AmbiBlock, RefusesADeviceTuningThatOutgrowsItsReserve) {
    // 120 taps at 24000 Hz compile to 240 at 48000 Hz: a DEVP of 16 + 40 + 1920 bytes.
    struct {
        // The filters must follow `eq` directly, because the size of `eq` counts them as part of
        // its chunk.
        AmbiDeviceChunk device{sizeof(*this), kAmbiRdev.tag, kAmbiRdev.version};
        AmbiEqChunk eq{sizeof(eq) + sizeof(firs), kAmbiRgpq.tag, kAmbiRgpq.version, 24000, 0, 0, 0, 0, 0, 120};
        float firs[2][120] = {{1}, {1}};
    } longFirs;
    const struct {
        const char* what;
        const void* tuning;
    } cases[] = {
        {"compiled tuning", &longFirs},
        {"stage", new DelayDevice(60000)},  // Two delays of 60000 floats and as much latency.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block b;
        ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
        // Storing the tuning succeeds, as it is small enough itself. Only the build in the next
        // run finds out how much memory the result takes.
        ASSERT_EQ(orvixAmbiSetDeviceTuning(b.block, c.tuning), kOrvixOk);
        EXPECT_EQ(b.Run(6, kOrvixMask51), -10002);
        // The failed build is remembered: later runs get this code instead of trying again and
        // returning the first error.
        EXPECT_EQ(b.Run(6, kOrvixMask51), -248991);
    }
    // Deleting through a void pointer is undefined, so the type has to be restored. The other
    // tuning is on the stack.
    delete static_cast<const DelayDevice*>(cases[1].tuning);
}

TEST(AmbiBlock, EachChangeMarksWhatItAffects) {
    // The lambda for this case keeps a reference to the vector, which therefore has to outlive the
    // table.
    const std::vector<uint32_t> deviceTuning = LargestDeviceTuning(244);
    const struct {
        const char* change;
        std::function<OrvixResult(OrvixAmbiBlock*)> make;
        uint32_t render, output;  ///< The dirty flags afterwards.
    } cases[] = {
        {"room index", [](OrvixAmbiBlock* b) { return orvixAmbiSetRoomIndex(b, 1); }, 1, 0},
        {"stereo mode", [](OrvixAmbiBlock* b) { return orvixAmbiSetStereoMode(b, 2); }, 1, 0},
        {"output layout", [](OrvixAmbiBlock* b) { return orvixAmbiSetOutputLayout(b, 0x3F); }, 1, 0},
        {"device enable", [](OrvixAmbiBlock* b) { return orvixAmbiSetDeviceEnable(b, 1); }, 0, 0},
        {"device tuning", [&](OrvixAmbiBlock* b) { return orvixAmbiSetDeviceTuning(b, deviceTuning.data()); }, 0, 1},
        {"rate", [](OrvixAmbiBlock* b) { return orvixAmbiSetRate(b, 44100, kBlock); }, 1, 1},
        {"same rate", [](OrvixAmbiBlock* b) { return orvixAmbiSetRate(b, 48000, kBlock); }, 0, 0},
        {"enable", [](OrvixAmbiBlock* b) { return orvixAmbiSetEnable(b, 1); }, 0, 0},
        {"output gain", [](OrvixAmbiBlock* b) { return orvixAmbiSetOutputGain(b, 100); }, 0, 0},
        {"filter set", [](OrvixAmbiBlock* b) { return orvixAmbiSetFilterSet(b, 1); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Block b;
        // This run builds both sides and clears the flags, so those read afterwards come from the
        // change alone.
        ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
        ASSERT_EQ(c.make(b.block), kOrvixOk);
        EXPECT_EQ(b.block->renderDirty, c.render);
        EXPECT_EQ(b.block->outputDirty, c.output);
    }
}

TEST(AmbiBlock, OutputGainIsAFractionOf32767AndAllStopsAtTheFirstRefusal) {
    Block b;
    ASSERT_EQ(b.Run(6, kOrvixMask51), kOrvixOk);
    // Full scale is 32767, which gives exactly 1. 16384 gives 0.500015 rather than a clean half,
    // so the expected value is computed with the same divisor.
    for (const uint32_t q15 : {0U, 16384U, 32767U}) {
        ASSERT_EQ(orvixAmbiSetOutputGain(b.block, q15), kOrvixOk);
        EXPECT_EQ(b.block->renderer->targetGain, static_cast<float>(q15 / 32767.0)) << q15;
    }
    EXPECT_EQ(orvixAmbiSetOutputGain(b.block, 32768), -248999);
    EXPECT_EQ(b.block->renderer->targetGain, 1.0F);

    // The second field is the gain, and 40000 is beyond full scale. The three fields after it
    // differ from the current values, which would show if they were applied.
    const OrvixAmbiParams refusedGain{1, 40000, 2, 1, 1};
    EXPECT_EQ(orvixAmbiBlockSetParam(b.block, kOrvixParamAmbiAll, &refusedGain), -248999);
    OrvixAmbiParams now{};
    ASSERT_EQ(orvixAmbiBlockGetParam(b.block, kOrvixParamAmbiAll, &now), kOrvixOk);
    // The gain is still the last accepted one and the three later fields are still 0, so the
    // fields go in one by one and stop at the gain.
    EXPECT_TRUE(SameBytes(now, OrvixAmbiParams{1, 32767, 0, 0, 0}));
}

TEST(AmbiBlock, FilterSetChoiceWaitsForTheNextRebuildButCompilesTheFirstSurroundTuning) {
    Block b;
    ASSERT_EQ(orvixAmbiSetStereoMode(b.block, 1), kOrvixOk);
    ASSERT_EQ(b.Run(2, kOrvixMaskStereo), kOrvixOk);
    // This points at the compiled tuning itself, not at a copy, so the reads further down see what
    // the filter set call compiles there.
    const auto* chan = static_cast<const uint32_t*>(b.block->chan);
    EXPECT_EQ(chan[0], 24744U);  // Tuning 2, three channels, as it was built.

    EXPECT_EQ(orvixAmbiSetFilterSet(b.block, 1), kOrvixOk);
    EXPECT_EQ(b.block->filterSetChoice, 1U);
    // The render side stays up to date by its flag, although the chunk now holds the ten-channel
    // tuning for 48000 Hz.
    EXPECT_EQ(b.block->renderDirty, 0U);
    EXPECT_EQ((std::vector<uint32_t>{chan[0], chan[3], chan[4]}), (std::vector<uint32_t>{82200, 48000, 10}));

    // The compiler's answer is the call's.
    ASSERT_EQ(orvixAmbiSetRate(b.block, 999, kBlock), kOrvixOk);
    // A rate of 999 is accepted when it is set, and only the compiler refuses it. The filter set
    // call compiles at once, so it is the one to return the error.
    EXPECT_EQ(orvixAmbiSetFilterSet(b.block, 2), -9);
}

TEST(AmbiBlock, OutputGainOutlivesARebuild) {
    AmbiEngine engine(48000, kOrvixMask51);
    const double fullDb = engine.GainDb(1000);
    engine.Set(kOrvixParamAmbiOutputGain, 16384);
    // The room index comes after the gain, so the renderer built for it has to take over the gain
    // already set. 16384 of 32767 is a drop of 6.02 dB.
    engine.Set(kOrvixParamAmbiRoomIndex, 0);
    EXPECT_NEAR(engine.GainDb(1000), fullDb - 6.02, 0.05);
}

TEST(AmbiBlock, LatencyIsRightBeforeAndAfterEitherSideIsBuilt) {
    for (const uint32_t outputDevice : {0, 1}) {  // The second one's tuning has no filter set 2.
        AmbiEngine engine(48000, kOrvixMaskStereo);
        engine.Set(kOrvixParamOutputDevice, outputDevice);
        engine.Set(kOrvixParamAmbiStereoMode, 1);
        engine.Set(kOrvixParamAmbiDeviceEnable, 1);
        // No block has been processed yet, so the latency has to be known without a built renderer
        // or stage. The last term belongs to the device tuning: 20 for the default one, 33 once
        // the delaying one is set.
        EXPECT_EQ(engine.Get(kOrvixParamLatency), 150U + 40 + 20);
        engine.Set(kOrvixParamAmbiDeviceTuning, DelayDevice(33));
        EXPECT_EQ(engine.Get(kOrvixParamLatency), 150U + 40 + 33);
        // The near ear lies a few samples ahead of the middle of the head.
        EXPECT_NEAR(PeakIndex(engine.Response(0)[0]), 150 + 40 + 33, 8);
        // The response above built both sides, and the built ones have to report the same sum of
        // 223 as before.
        EXPECT_EQ(engine.Get(kOrvixParamLatency), 150U + 40 + 33);
    }
}

TEST(AmbiBlock, RecoversFromADeviceTuningThatDoesNotBuild) {
    AmbiEngine engine(48000, kOrvixMask51);
    engine.Set(kOrvixParamAmbiRoomIndex, 4);
    engine.Set(kOrvixParamAmbiDeviceEnable, 1);
    // Taken before the fault as the sound to return to.
    const Channels working = engine.Response(0);

    AmbiDefaultDeviceTuning broken = ambiDefaultDeviceTuning;
    broken.canceller.extraCount = 100000;
    engine.Set(kOrvixParamAmbiDeviceTuning, broken);
    Channels out;
    // The setter takes the broken tuning and the build reports it: first the reason, then the
    // standing refusal until another tuning is set.
    EXPECT_EQ(engine.TryProcess(Channels(6, Signal(kBlock)), &out), -25);
    EXPECT_EQ(engine.TryProcess(Channels(6, Signal(kBlock)), &out), -248991);

    engine.Set(kOrvixParamAmbiDeviceTuning, ambiDefaultDeviceTuning);
    ExpectSameSound(engine.Response(0), working);
}

TEST(AmbiBlock, CentreMakesUpForTheCancellerIfThereIsOne) {
    AmbiEngine engine(48000, kOrvixMaskMono);
    engine.Set(kOrvixParamAmbiRoomIndex, 3);
    // The device side is still off, so this is the centre without a canceller and without a
    // correction.
    const Channels plain = engine.Response(0);

    engine.Set(kOrvixParamAmbiDeviceEnable, 1);
    const Signal corrected = engine.Response(0)[0];
    for (const double hz : {1000, 3000, 8000}) {
        // The impulse is 0.1 high, which is -20 dB, so the centre passes through correction and
        // canceller at its original level.
        EXPECT_NEAR(ResponseDb(corrected, hz, 48000), -20, 0.5) << hz;
    }
    // A tuning with no delay and no canceller gives the filter nothing to make up for. The
    // correction has to vanish again, which takes a rebuild of the render side too.
    engine.Set(kOrvixParamAmbiDeviceTuning, DelayDevice(0));
    ExpectSameSound(engine.Response(0), plain);
}

}  // namespace
}  // namespace test
