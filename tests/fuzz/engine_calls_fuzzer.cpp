// The engine's API: any parameter with any value, damaged tunings and state blobs, and audio in between.
#include <algorithm>
#include <cmath>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "fuzz/TuningDraft.h"

namespace {

using namespace test;

using Bytes = std::vector<std::byte>;

/// Exactly as long as the type of `id`, so that the address sanitizer sees the first byte too many.
Bytes ValueFor(OrvixParamId id) {
    switch (id) {
        case kOrvixParamInputMask:
        case kOrvixParamOutputMask:
        case kOrvixParamBuildInfo:
        case kOrvixParamVersion:
            return Bytes(sizeof(uint64_t));
        case kOrvixParamStageBlocks:
            return Bytes(sizeof(OrvixStageBlocks));
        case kOrvixParamStoredTuning:
            return Bytes(sizeof(OrvixTuning));
        case kOrvixParamStateBlob:
            return Bytes(sizeof(OrvixStateBlob));
        default:
            const OrvixTuningEntry* entry = orvixFindTuningEntry(id);
            return Bytes(entry != nullptr ? entry->place.size : sizeof(uint32_t));
    }
}

/// The caller's side of a process call: room for every channel, interleaved, in a format of at most four bytes.
struct Interleaved {
    Interleaved(size_t frames, uint32_t format) : samples(std::max<size_t>(frames, 1) * kOrvixMaxChannels) {
        const size_t width = format == kOrvixFormatInt16 ? sizeof(int16_t) : sizeof(float);
        for (size_t channel = 0; channel < kOrvixMaxChannels; ++channel) {
            channels[channel] = reinterpret_cast<std::byte*>(samples.data()) + channel * width;
        }
    }

    Signal samples;
    void* channels[kOrvixMaxChannels];
};

class Session {
public:
    Session() {
        Save();
        draft.tuning = RichTuning();
    }

    /// A single number is either refused, which changes nothing, or recorded as it is.
    void Set(Arguments& arguments) {
        const OrvixParamId id = arguments.Word();
        Bytes value = ValueFor(id);
        for (size_t offset = 0; offset < value.size() && !arguments.AtEnd(); offset += sizeof(uint32_t)) {
            const uint32_t word = arguments.Word();
            std::memcpy(&value[offset], &word, std::min(sizeof(word), value.size() - offset));
        }
        const auto before = engine.Get<OrvixStateBlob>(kOrvixParamStateBlob);
        const OrvixResult result = orvixSetParam(engine.instance, id, value.data());

        const OrvixTuningEntry* entry = orvixFindTuningEntry(id);
        if (entry == nullptr || value.size() > sizeof(uint32_t)) {
            return;
        }
        if (result < 0) {
            EXPECT_TRUE(SameBytes(engine.Get<OrvixStateBlob>(kOrvixParamStateBlob), before)) << result;
        } else if (entry->place.offset < sizeof(OrvixTuning)) {
            EXPECT_EQ(PartOf(engine.Get<OrvixTuning>(kOrvixParamStoredTuning), entry->place), value);
        }
    }

    void Get(Arguments& arguments) {
        const OrvixParamId id = arguments.Word();
        orvixGetParam(engine.instance, id, ValueFor(id).data());
    }

    void Poke(Arguments& arguments) { arguments.Poke(std::as_writable_bytes(std::span(&draft, 1))); }

    /// Sets the draft, or the part of it that the id stands for.
    void Send(Arguments& arguments) {
        const OrvixParamId id = arguments.Word();
        const OrvixTuningEntry* entry = orvixFindTuningEntry(id);
        if (id == kOrvixParamStateBlob) {
            engine.TrySet(id, draft);
        } else if (id == kOrvixParamStageBlocks) {
            engine.TrySet(id, draft.tuning.blocks);
        } else if (entry != nullptr) {
            const OrvixStoredTuning parts = {draft.tuning, draft.geqRightBandType, draft.geqRight, draft.balance};
            orvixSetParam(engine.instance, id, PartOf(parts, entry->place).data());
        }
    }

    void Save(Arguments& /*arguments*/) { Save(); }

    void Process(Arguments& arguments) {
        const uint32_t inFormat = arguments.Word();
        const uint32_t outFormat = arguments.Word();
        const Signal signal = ReadSignal(arguments);
        Interleaved in(signal.size(), inFormat);
        Interleaved out(signal.size(), outFormat);
        for (size_t k = 0; k < signal.size(); ++k) {
            std::fill_n(&in.samples[k * kOrvixMaxChannels], kOrvixMaxChannels, signal[k]);
        }
        orvixProcess(engine.instance, in.channels, kOrvixMaxChannels, inFormat, out.channels, kOrvixMaxChannels,
                     outFormat, static_cast<int32_t>(signal.size()));
        if (outFormat == kOrvixFormatFloat) {
            EXPECT_TRUE(std::isfinite(Peak(out.samples)));
        }
    }

    /// Whatever an instance has been through, another one takes the tuning that it gives out, and gives out the same.
    void CheckRoundTrip() {
        const auto tuning = engine.Get<OrvixTuning>(kOrvixParamTuning);
        Engine other;
        other.Set(kOrvixParamTuning, tuning);
        EXPECT_TRUE(SameBytes(other.Get<OrvixTuning>(kOrvixParamTuning), tuning));
    }

    /// The engine replaces samples that are not finite, so a filter that has blown up shows only as lasting silence.
    /// A sound tuning and a reset must end that.
    void CheckRecovery(Arguments& /*arguments*/) {
        // Gains glide to their new values. The active EQ's reset clears only its first section, so the others can
        // keep a blown-up value, finite but up to the largest float. The sound coefficients end that within a block,
        // but the DC cut lets go of what it was given by only 140 dB a second (its pole lies at 0.99967), and the
        // limiter, which holds both channels at one gain, remembers it for its loudness window of 1.6 s after that. Up
        // to 5.8 s were measured.
        constexpr size_t kAttemptFrames = 4 * kBlock;
        constexpr int kAttempts = 10 * 48000 / kAttemptFrames;
        constexpr double kAudible = 1e-4;
        for (const OrvixParamId off :
             {kOrvixParamFader, kOrvixParamFadeOnChange, kOrvixParamHoldState, kOrvixParamBalance}) {
            engine.Set(off, 0);
        }
        engine.Set(kOrvixParamInputMask, kOrvixMaskStereo);
        engine.Set(kOrvixParamTuning, RichTuning());
        // These two remember a loud signal for many seconds, also across a reset: the loudness control its level, and
        // the bass enhancement its look-ahead gains, which climb back by half a percent a block.
        engine.Set(kOrvixParamLcEnable, 0);
        engine.Set(kOrvixParamSublmEnable, 0);
        engine.Set(kOrvixParamReset, 0);
        double level = 0;
        for (int attempt = 0; attempt < kAttempts && level < kAudible; ++attempt) {
            const Channels out = engine.ProcessOnAll(Noise(kAttemptFrames, 0.1));
            level = std::min(Rms(SecondHalf(out[0])), Rms(SecondHalf(out[1])));
        }
        EXPECT_GE(level, kAudible);
    }

private:
    template <typename Whole>
    static Bytes PartOf(const Whole& whole, OrvixTuningPlace place) {
        const auto part = std::as_bytes(std::span(&whole, 1)).subspan(place.offset, place.size);
        return {part.begin(), part.end()};
    }

    void Save() { draft = engine.Get<OrvixStateBlob>(kOrvixParamStateBlob); }

    Engine engine{48000, kOrvixMaskStereo, /*framing=*/true};
    OrvixStateBlob draft{};
};

/// The ids outside the tuning table lie in these two runs.
OrvixParamId InventId(Dice& dice) {
    return dice.Pick<int64_t>({dice.Around(kOrvixParamSampleRate, kOrvixParamVersion),
                               dice.Around(kOrvixParamOutputDevice, kOrvixParamStageBlocks),
                               dice.Pick(orvixTuningEntries()).id + dice.Between(-1, 1)});
}

std::string Hex(uint32_t number) {
    return (std::ostringstream() << "0x" << std::hex << std::uppercase << number).str();
}

std::string InventSetting(Dice& dice) {
    const OrvixTuningEntry entry = dice.Pick(orvixTuningEntries());
    std::string fields = Hex(entry.id);
    for (size_t offset = 0; offset < entry.place.size && offset < sizeof(OrvixGeqSettings); offset += sizeof(int32_t)) {
        fields = Fields(fields, InventValue(dice, entry));
    }
    return fields;
}

std::string InventStreamChange(Dice& dice) {
    const auto mask = dice.Pick<OrvixSpeakerMask>(
        {kOrvixMaskMono, kOrvixMaskStereo, kOrvixMask51, kOrvixMask71, kOrvixMask512, dice.Below(1 << 11)});
    return dice.Pick({Fields(Hex(kOrvixParamSampleRate), dice.Pick(kRates)),
                      Fields(Hex(kOrvixParamInputMask), Hex(mask)),
                      Fields(Hex(dice.Between(kOrvixParamHoldState, kOrvixParamFadeOnChange)), dice.Below(4)),
                      Fields(Hex(InventId(dice)), dice.Below(5))});
}

std::string InventPoke(Dice& dice) {
    constexpr size_t kTuningOffset = offsetof(OrvixStateBlob, tuning);
    if (!dice.OneIn(8)) {
        return InventTuningPoke(dice, kTuningOffset);
    }
    const size_t word = dice.Below(kTuningOffset / sizeof(uint32_t));
    return Fields(word * sizeof(uint32_t), sizeof(uint32_t), dice.Below(5));
}

std::string InventSend(Dice& dice) {
    return Hex(dice.Pick(
        {kOrvixParamStateBlob, kOrvixParamTuning, kOrvixParamStageBlocks, dice.Pick(orvixTuningEntries()).id}));
}

std::string InventProcess(Dice& dice) {
    const auto format = [&] { return dice.OneIn(4) ? dice.Around(kOrvixFormatFloat, kOrvixFormatInt16) : 0; };
    return Fields(format(), format(), InventSignal(dice));
}

constexpr Command<Session> kCommands[] = {
    {"set", &Session::Set, 24,
     [](Dice& dice) { return dice.OneIn(3) ? InventStreamChange(dice) : InventSetting(dice); }},
    {"get", &Session::Get, 3, [](Dice& dice) { return Hex(InventId(dice)); }},
    {"poke", &Session::Poke, 16, InventPoke},
    {"send", &Session::Send, 6, InventSend},
    {"save", &Session::Save, 1, nullptr},
    {"process", &Session::Process, 6, InventProcess},
    {"recover", &Session::CheckRecovery, 1, nullptr},
};

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
    return MutateScript(kCommands, data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session session;
    RunScript(kCommands, session, data, size);
    session.CheckRoundTrip();
    return 0;
}
