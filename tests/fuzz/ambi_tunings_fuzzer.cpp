// Spatial and device tunings: built whole, damaged word by word, and taken through the compiler into processing.
#include <algorithm>
#include <bit>
#include <cmath>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/tuning/compiler.h"
#include "engine/ambi/tuning/eq_fold.h"
#include "fuzz/Script.h"

namespace {

using namespace test;

constexpr uint32_t kMaxChunkBytes = 1 << 16;
constexpr uint32_t kMaxChannels = 10;
constexpr uint32_t kMaxTaps = 300;
constexpr uint32_t kMaxSections = 8;
constexpr uint32_t kLeastFrames = 512;

/// The caller of the library vouches for the outermost size word, so the chunk is cut or padded to what that says.
Words Vouched(Words chunk) {
    // A damaged size word can ask for at most 64 KiB.
    chunk[0] = std::min(chunk[0], kMaxChunkBytes);
    // Bytes are rounded up to whole words, so 10 bytes take 3. One word always stays, because
    // chunk[0] is read again after the next poke.
    chunk.resize(std::max<size_t>(1, (chunk[0] + sizeof(uint32_t) - 1) / sizeof(uint32_t)));
    // A vector that shrinks keeps its old capacity. The copy gets storage for what is left, where
    // a memory checker can notice a read past the new end.
    return {chunk.begin(), chunk.end()};
}

void ExpectFinite(const Stereo& ears) {
    EXPECT_TRUE(std::isfinite(Peak(ears[0])) && std::isfinite(Peak(ears[1])));
}

// Members are initialised in the order of their declaration. That order fixes which argument each
// one reads, and the signal needs blockSize to be set already. The block size is a power of two
// from 1 to 2048, and the signal has at least 512 frames and two blocks: an exponent of 5 gives 32
// and 512, and 11 gives 2048 and 4096.
struct Stream {
    explicit Stream(Arguments& arguments)
        : rate(arguments.Word()),
          blockSize(1U << arguments.UpTo(11)),
          signal(Scaled(Noise(std::max(kLeastFrames, 2 * blockSize)), std::bit_cast<float>(arguments.Word()))) {}

    uint32_t rate;
    uint32_t blockSize;
    Signal signal;
};

// Holds one spatial and one device chunk, which the commands replace, damage or play in whatever
// order the script has. Render() uses the spatial chunk and Play() the device chunk, while Fold()
// takes a response from the device chunk into the spatial one.
class Session {
public:
    void BuildSpatial(Arguments& arguments) {
        const uint32_t channels = 1 + arguments.UpTo(kMaxChannels - 1);
        // The mask is 1 to 3, and the list below gets one filter set for each of its bits, so 3
        // makes two.
        const uint32_t mask = 1 + arguments.UpTo(2);
        // Braces evaluate from left to right, so the arguments are read in the order in which they
        // are written.
        const FilterSet set = {1 + arguments.UpTo(kMaxTaps), arguments.Word() != 0, arguments.Word() != 0};
        spac = MakeSpac(channels, mask, std::vector(std::popcount(mask), set));
    }

    void BuildDevice(Arguments& arguments) {
        Equaliser eq;
        const uint32_t taps = arguments.UpTo(kMaxTaps);
        // The sections and the delay are read for one ear and then for the other, while both share
        // the number of taps. InventDevice() writes its fields in this order.
        for (size_t side = 0; side < kAmbiEarCount; ++side) {
            eq.sections[side].assign(arguments.UpTo(kMaxSections), kResonantSection);
            eq.delays[side] = arguments.Word();
            eq.firs[side] = Noise(taps);
        }
        rdev = arguments.Word() != 0 ? MakeRdev({MakeRgpq(eq), DefaultRctc()}) : MakeRdev({MakeRgpq(eq)});
    }

    void PokeSpatial(Arguments& arguments) { Poke(spac, arguments); }
    void PokeDevice(Arguments& arguments) { Poke(rdev, arguments); }

    void Render(Arguments& arguments) {
        const Stream stream(arguments);
        Renderer renderer(spac.data(), {stream.rate, stream.blockSize});
        // A refused tuning or format is a normal outcome here. The checks begin once it has been
        // accepted.
        if (renderer.result != kAmbiOk) {
            return;
        }
        AmbiSpatialInfo info{};
        ASSERT_EQ(ambiTuningGetSpatialInfo(spac.data(), &info), kAmbiOk);
        const Floats block(stream.signal.begin(), stream.signal.begin() + stream.blockSize);
        for (uint32_t set = 1; set <= kAmbiFilterSetCount; ++set) {
            uint64_t latency = 0;
            const bool present = ambiRenderGetLatency(&renderer.config, renderer.chan.data(), set, &latency) == kAmbiOk;
            // A filter set may be missing, but the latency query and the selection must agree on
            // whether it is.
            ASSERT_EQ(ambiRenderSelectFilterSet(renderer.get(), set) == kAmbiOk, present);
            if (present) {
                ambiRenderSetOutputGain(renderer.get(), 0.5F * static_cast<float>(set));
                ambiRenderUpmixStereo(renderer.get(), block.data(), block.data());
                ExpectFinite(renderer.Render(std::vector(info.channelCount, stream.signal), stream.signal.size()));
                EXPECT_EQ(ambiRenderReset(renderer.get()), kAmbiOk);
                // After a reset, rendering without input must be exactly silent. Anything left
                // over from the signal or the upmix would show as a peak.
                EXPECT_EQ(Peak(renderer.Render({}, stream.blockSize)[0]), 0);
            }
        }
    }

    void Play(Arguments& arguments) {
        const Stream stream(arguments);
        OutputStage stage(rdev.data(), {stream.rate, stream.blockSize});
        if (stage.result != kAmbiOk) {
            return;
        }
        uint64_t latency = 0;
        EXPECT_EQ(ambiOutputGetLatency(&stage.config, stage.devp.data(), &latency), kAmbiOk);
        const Stereo first = stage.Process({stream.signal, stream.signal});
        ExpectFinite(first);
        EXPECT_EQ(ambiOutputReset(stage.get()), kAmbiOk);
        // The same input after a reset must give the same samples, with no tolerance, so no state
        // may survive the reset.
        EXPECT_EQ(MaxDifference(stage.Process({stream.signal, stream.signal})[0], first[0]), 0);
    }

    /// A fold that is refused changes nothing, and one that succeeds keeps a valid tuning valid.
    void Fold(Arguments& arguments) {
        Floats response(kAmbiEqFoldLength);
        Words workspace = Memory(kAmbiEqFoldWorkspaceBytes);
        const uint32_t* canceller = nullptr;
        // The canceller is set by the search, so the response can only be built after that has
        // succeeded.
        if (ambiTuningFindCrosstalkChunk(rdev.data(), &canceller) != kAmbiOk ||
            ambiEqFoldBuildResponse(response.data(), canceller, workspace.data()) != kAmbiOk) {
            return;
        }
        // The copy shows afterwards whether a refused fold left the chunk alone, and whether the
        // chunk was valid to begin with.
        const Words before = spac;
        const auto fold = arguments.Word() != 0 ? ambiEqFoldConvolve : ambiEqFoldReplace;
        if (fold(spac.data(), kAmbiEqFoldLength, response.data(), response.data()) != kAmbiOk) {
            // Pokes may have made the chunk invalid before the fold, so validity afterwards is
            // asked only of a replacing fold that started from a valid chunk.
            EXPECT_TRUE(spac == before);
        } else if (fold == ambiEqFoldReplace && ambiTuningValidateSpac(before.data()) == kAmbiOk) {
            EXPECT_EQ(ambiTuningValidateSpac(spac.data()), kAmbiOk);
        }
    }

private:
    // A poke may hit the size word itself, so the chunk is fitted again each time. The arguments
    // "0,4,64" leave 16 words.
    static void Poke(Words& chunk, Arguments& arguments) {
        arguments.Poke(std::as_writable_bytes(std::span(chunk)));
        chunk = Vouched(chunk);
    }

    // Both chunks are filled from the start, so a script may render or play without building
    // anything first.
    Words spac = MakeSpac(3, 2, {{.tapCount = 5, .room = true, .upmix = true}});
    Words rdev = FullRdev();
};

std::string InventSpatial(Dice& dice) {
    // The number of channels, the mask and the taps are written one lower than their values, since
    // BuildSpatial() adds 1 to each. Half of the draws keep the filters to 8 taps or fewer.
    return Fields(dice.Below(kMaxChannels), dice.Below(3), dice.Below(dice.Pick({8U, kMaxTaps})), dice.Below(2),
                  dice.Below(2));
}

std::string InventDevice(Dice& dice) {
    return Fields(dice.Below(dice.Pick({2U, kMaxTaps})), dice.Below(3), dice.Below(100), dice.Below(3), dice.Below(2),
                  dice.Below(2));
}

/// The headers and the first room lie within a chunk's first words.
std::string InventPoke(Dice& dice) {
    // More than half of the draws fall within the first 36 words, which are bytes 0 to 143. Poke()
    // ignores an offset beyond the chunk.
    const size_t word = dice.Below(dice.Pick({36, 36, 128, 512}));
    return Fields(word * sizeof(uint32_t), sizeof(uint32_t), dice.HostileWord());
}

std::string InventStream(Dice& dice) {
    const auto rate = dice.Pick<int64_t>({48000, 44100, dice.Around(kAmbiMinSampleRate, kAmbiMaxSampleRate)});
    // The second field is an exponent: mostly blocks of 32 to 1024 frames, now and then 16 or
    // 2048.
    return Fields(rate, dice.Around(5, 10), dice.OneIn(4) ? dice.HostileWord() : "1.0");
}

// The weights add up to 27, and the two pokes have 20 of them. Each inventor must write its fields
// in the order in which the method beside it reads them.
constexpr Command<Session> kCommands[] = {
    {"spatial", &Session::BuildSpatial, 2, InventSpatial},
    {"device", &Session::BuildDevice, 2, InventDevice},
    {"poke-spatial", &Session::PokeSpatial, 10, InventPoke},
    {"poke-device", &Session::PokeDevice, 10, InventPoke},
    {"fold", &Session::Fold, 1, [](Dice& dice) { return Fields(dice.Below(2)); }},
    {"render", &Session::Render, 1, InventStream},
    {"play", &Session::Play, 1, InventStream},
};

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
    return MutateScript(kCommands, data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input gets a new session, so a run depends on its bytes alone and a failure can be
    // repeated.
    Session session;
    RunScript(kCommands, session, data, size);
    return 0;
}
