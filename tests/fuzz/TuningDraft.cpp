/*
 * Builds one tuning with its stages switched on, and invents the script arguments that damage it
 * or describe a test signal. The tuning is made on first use and then shared, and it also serves
 * as a map of which coefficient words are in use. What is invented here is only text, which
 * Arguments::Poke() or ReadSignal() takes apart later, so both sides must keep the same order of
 * fields.
 */
#include "fuzz/TuningDraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "qor-orvix-util/filter_design/records.h"

namespace test {
namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kMaxFrames = 32 * kOrvixBlockFrames;  ///< Long enough for the loudness control to act.

// kSteady has to stay last, because it is the upper bound when a shape is invented or read.
enum Shape : uint32_t { kNoise, kBass, kImpulse, kSteady };

OrvixChainSettings AllStagesOn() {
    OrvixInstance* engine = nullptr;
    OrvixChainSettings settings{};
    EXPECT_EQ(orvixCreate(&engine), kOrvixOk);
    EXPECT_EQ(orvixGetParam(engine, kOrvixParamChainSettings, &settings), kOrvixOk);
    orvixDestroy(engine);

    // The settings start as a new engine reports them, so whatever is not set here keeps its
    // default.
    for (uint32_t* enable :
         {&settings.hpfEnable, &settings.deEnable, &settings.lc.enable, &settings.ambi.enable,
          &settings.ambi.deviceEnable, &settings.sublm.enable, &settings.geq.enable, &settings.aeq.enable,
          &settings.mbhl.enable, &settings.mbhl.anticlipEnable, &settings.mbhl.distortionPrevention}) {
        *enable = 1;
    }
    settings.vaeq.mode = 1;
    settings.pereq.mode = 3;
    settings.sublm.speakerSize = kOrvixSublmCustomSize;
    settings.mbhl.mode = 2;
    return settings;
}

OrvixAeqChannelRecord AeqChannel(const OrvixHpfRecord& sections) {
    OrvixAeqChannelRecord channel{.order = sections.order, .firOrder = 2, .firShift = 1, .firTaps = {20000, -900, 300}};
    // An array member cannot be initialised from another array, so the cascade is copied
    // separately.
    std::copy(std::begin(sections.cascade), std::end(sections.cascade), channel.cascade);
    return channel;
}

OrvixStageBlocks DesignedBlocks() {
    const OrvixHpfRecord highPass = DesignHighPassRecord(80, kOrvixMaxHpfOrder, kRate).value();
    OrvixStageBlocks blocks{.aeqAltFir = {.tapCount = 2, .shift = 15, .taps = {20000, 500, 20000, -500}},
                            .hpf = highPass,
                            .aeq = {AeqChannel(highPass), AeqChannel(highPass)},
                            .sublm = DesignSublumeRecord(120, 0.5F, 0.5F, 0.8F, kRate).value(),
                            .crossovers = DesignCrossoverRecord(300, 2000, kRate).value(),
                            .dp = {test::PlainDistortionPrevention(), test::PlainDistortionPrevention()}};
    // The size is that of the source, so the block must be at least as large.
    std::memcpy(&blocks.ambiDevice, &ambiDefaultDeviceTuning, sizeof(ambiDefaultDeviceTuning));
    return blocks;
}

/// Most of a record is spare room, so the words that are in use are preferred.
size_t PickWord(Dice& dice, OrvixTuningPlace place) {
    // The offsets come from the undamaged tuning, so earlier pokes don't affect the choice. A
    // block must have a word other than zero there, or Pick() would get an empty list.
    const auto* tuning = reinterpret_cast<const uint32_t*>(&RichTuning());
    std::vector<size_t> offsets;
    for (size_t offset = place.offset; offset < place.offset + place.size; offset += sizeof(uint32_t)) {
        if (tuning[offset / sizeof(uint32_t)] != 0) {
            offsets.push_back(offset);
        }
    }
    // One time in four the word after it is taken, which may be one that is zero.
    return dice.Pick(offsets) + (dice.OneIn(4) ? sizeof(uint32_t) : 0);
}

}  // namespace

const OrvixTuning& RichTuning() {
    static const OrvixTuning tuning = {AllStagesOn(), DesignedBlocks()};
    return tuning;
}

std::string InventValue(Dice& dice, const OrvixTuningEntry& entry) {
    return dice.OneIn(16) ? dice.HostileWord() : std::to_string(dice.Around(entry.min, entry.max));
}

std::string InventTuningPoke(Dice& dice, size_t tuningOffset) {
    // The kind is drawn first and entries are redrawn until one fits, so both kinds are equally
    // likely however many entries each has. The table must hold both, or the loop would not end.
    const auto kind = dice.Pick({OrvixTuningEntry::kValue, OrvixTuningEntry::kStageBlock});
    OrvixTuningEntry entry{};
    do {
        entry = dice.Pick(orvixTuningEntries());
    } while (entry.kind != kind);

    if (kind == OrvixTuningEntry::kStageBlock) {
        return Fields(tuningOffset + PickWord(dice, entry.place), sizeof(uint32_t), dice.HostileWord());
    }
    // An entry wider than a word is treated as an array of words: 16 bytes give width 4 and one of
    // the offsets 0, 4, 8 and 12. An entry of 2 bytes is written whole.
    const size_t width = std::min(entry.place.size, sizeof(uint32_t));
    const size_t offset = entry.place.offset + width * dice.Below(entry.place.size / width);
    return Fields(tuningOffset + offset, width, InventValue(dice, entry));
}

std::string InventSignal(Dice& dice) {
    // Mostly 1, 2 or 4 blocks, and in a quarter of those cases 300 frames less. The rare other
    // branch may give no frames at all.
    const size_t frames = dice.OneIn(16) ? dice.Below(kMaxFrames)
                                         : dice.Pick<size_t>({1, 2, 4}) * kOrvixBlockFrames - dice.Pick({0, 0, 0, 300});
    return Fields(frames, dice.Between(kNoise, kSteady),
                  dice.Pick<std::string>({"1.0", "0.1", "0.001", "30.0", dice.HostileWord()}));
}

Signal ReadSignal(Arguments& arguments) {
    const uint32_t frames = arguments.UpTo(kMaxFrames);
    // A number above the last shape wraps round: 4 becomes kNoise.
    const uint32_t shape = arguments.UpTo(kSteady);
    const auto amplitude = std::bit_cast<float>(arguments.Word());
    Signal signal = shape == kNoise ? Noise(frames) : shape == kBass ? Sine(70, kRate, frames) : Signal(frames, 1.0F);
    for (size_t k = 0; k < signal.size(); ++k) {
        // The impulse's tail is set to zero, not multiplied, so an infinite or NaN amplitude
        // reaches its first sample alone.
        signal[k] = shape == kImpulse && k > 0 ? 0.0F : signal[k] * amplitude;
    }
    return signal;
}

}  // namespace test
