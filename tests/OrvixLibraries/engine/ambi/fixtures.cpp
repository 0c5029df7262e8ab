/*
 * Builds raw tuning chunks in memory, compiles them, and runs the renderer and the output stage on
 * them block by block. A chunk starts with a zero size word, gets its payload through Append and
 * has the size filled in last by Closed. Renderer and OutputStage take the same path: compile the
 * chunk at the configured rate, ask for the object's size, initialise it in memory of just that
 * size, and keep the outcome in result.
 */
#include "OrvixLibraries/engine/ambi/fixtures.h"

#include <algorithm>
#include <numbers>

#include "engine/ambi/tuning/compiler.h"

namespace test {
namespace {

constexpr uint32_t kRate = 48000;

// Copies the raw bytes of a contiguous range to the end of the chunk. The values must fill whole
// 32-bit words, since the resize counts in words.
template <typename Range>
void Append(Words& words, const Range& values) {
    const auto bytes = std::as_bytes(std::span(values));
    const size_t end = words.size();
    words.resize(end + bytes.size() / sizeof(uint32_t));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::byte*>(words.data() + end));
}

/// Sets the size word, and gives up spare capacity that would hide an overrun.
Words Closed(Words words) {
    // The size is in bytes and includes this word itself: 6 words give 24.
    words[0] = static_cast<uint32_t>(words.size() * sizeof(uint32_t));
    return {words.begin(), words.end()};
}

Words MakeFilterSet(uint32_t channelCount, const FilterSet& set) {
    const AmbiFilterSetBlock block{
        .tapCount = set.tapCount,
        .channelCount = channelCount,
        .latencyMs = 0.8333333F,
        .roomEnable = set.room,
        .room = kBuiltinRoom,
        .word19 = 0.81649655F,
        .centreGain = 0.3F,
        .mix = 0.7F,
        .upmixEnable = set.upmix,
        .word23 = 7.9543896F,
    };
    Words words;
    Append(words, std::array{block});
    // The tap count is also the seed, so sets with equal channel and tap counts carry the same
    // filters. Two channels with 5 taps take 2 * 2 * 7 = 28 floats.
    Append(words, Noise(2 * channelCount * (set.tapCount + 2), 0.2, set.tapCount));
    return Closed(words);
}

QorAmbiResult Compile(const void* raw, uint32_t rate, Words& compiled, decltype(ambiTuningGetSpatialSize) getSize,
                      decltype(ambiTuningCompileSpatial) compile) {
    compiled.clear();
    // Allocated once and shared by all calls, so compiling from two threads at a time is not
    // possible. Each call initialises it anew, also after one that returned early.
    static Words compiler(kAmbiTuningCompilerBytes / sizeof(uint32_t));
    const AmbiTuningCompilerConfig config{rate};
    AMBI_RETURN_IF_FAILED(ambiTuningCompilerInit(compiler.data(), &config));
    uint64_t size = 0;
    AMBI_RETURN_IF_FAILED(getSize(compiler.data(), raw, &size));
    // Keeps a wrong size from turning into a huge allocation; the limit is 1 MiB.
    if (size > 1 << 20) {
        return kAmbiLayoutTooLarge;
    }
    Words out = Memory(size);
    AMBI_RETURN_IF_FAILED(compile(compiler.data(), raw, out.data()));
    // Handed over only after the compile succeeded, which keeps the caller's chunk empty when it
    // fails.
    compiled = std::move(out);
    return ambiTuningCompilerDeinit(compiler.data());
}

// Sizes and initialises either kind of object from its compiled chunk. If the size query fails,
// memory stays empty and get() must not be used.
template <typename Config, typename GetSize, typename Init>
QorAmbiResult Build(const Config& config, const Words& chunk, Words& memory, GetSize getSize, Init init) {
    size_t size = 0;
    AMBI_RETURN_IF_FAILED(getSize(&config, chunk.data(), &size));
    if (size > 1 << 22) {
        return kAmbiLayoutTooLarge;
    }
    memory = Memory(size);
    return init(memory.data(), &config, chunk.data());
}

// The factor that one sample of delay contributes at this frequency: at a quarter of the rate it
// is -i.
std::complex<double> UnitDelay(double hz, double rate) {
    return std::polar(1.0, -2 * std::numbers::pi * hz / rate);
}

}  // namespace

Words Memory(uint64_t bytes) {
    // Rounds down to whole words, so byte counts should be multiples of four.
    return Words(bytes / sizeof(uint32_t), 0x7FC0BAD0);
}

Words CopyOfChunk(const void* chunk) {
    // The length comes from the chunk's own size word, so that has to be valid.
    Words words(ambiChunkSize(chunk) / sizeof(uint32_t));
    std::memcpy(words.data(), chunk, ambiChunkSize(chunk));
    return words;
}

// The number of sets has to match the bits in the mask; nothing here checks it.
Words MakeSpac(uint32_t channelCount, uint32_t mask, const std::vector<FilterSet>& sets) {
    Words rchn{0, ambiTag("RCHN"), 2, kRate, channelCount, mask};
    for (const FilterSet& set : sets) {
        Append(rchn, MakeFilterSet(channelCount, set));
    }
    // An odd channel count puts the extra one in the second group: 5 channels split into 2 and 3.
    Words rpan{0, ambiTag("RPAN"), channelCount / 2, 0, channelCount - channelCount / 2, 0};
    Append(rpan, Noise(3 * channelCount));
    for (uint32_t code = 1; code <= channelCount; ++code) {
        rpan.push_back(code);
    }
    Words spac{0, ambiTag("SPAC"), 2};
    Append(spac, Closed(rchn));
    Append(spac, Closed(rpan));
    return Closed(spac);
}

AmbiFilterSetBlock& FilterSetOf(Words& spac, uint32_t setIndex) {
    // The cast is sound because the words belong to a non-const vector. The reference lasts until
    // that vector reallocates, and the set must exist.
    return const_cast<AmbiFilterSetBlock&>(*ambiFindFilterSet(*ambiSpacChannels(spac.data()), setIndex));
}

Samples EarFilter(const AmbiFilterSetBlock& block, size_t channel, size_t ear) {
    // Filters are numbered with the ears side by side, so channel 3 and ear 1 give filter 7.
    return {ambiEarFilter(block, 2 * channel + ear), block.tapCount};
}

Words MakeRgpq(const Equaliser& eq) {
    Words words{0, ambiTag("RGPQ"), 2, kRate, eq.latency, eq.delays[0], eq.delays[1]};
    // Only the first FIR's length is written, so both FIRs must have the same length.
    for (const size_t count : {eq.sections[0].size(), eq.sections[1].size(), eq.firs[0].size()}) {
        words.push_back(static_cast<uint32_t>(count));
    }
    Append(words, eq.sections[0]);
    Append(words, eq.sections[1]);
    Append(words, eq.firs[0]);
    Append(words, eq.firs[1]);
    return Closed(words);
}

Words MakeRdev(const std::vector<Words>& children) {
    Words words{0, ambiTag("RDEV"), 2, 1};
    for (const Words& child : children) {
        Append(words, child);
    }
    return Closed(words);
}

Words DefaultRctc() {
    constexpr AmbiSection kCrossPath{1.2325613e-3F, 2.4651226e-3F, 1.2325613e-3F, 1, -1.8982655F, 0.90319574F};
    constexpr AmbiSection kDirectPath{0.9503653F, -1.9007306F, 0.9503653F, 1, -1.8982655F, 0.90319574F};
    constexpr AmbiSection kSections[] = {
        kCrossPath,
        kCrossPath,
        kDirectPath,
        kDirectPath,
        {0.56341547F, -0.48596272F, 8.7136533e-3F, 1, -1.0846528F, 0.17625694F},
        {0.72774696F, -1.3159393F, 0.58861852F, 1, -1.956022F, 0.95622522F},
        {1, -1.0929483F, 0.7334345F, 1, -0.95178622F, 0.78579664F},
        {1, -1.4556531F, 0.63452321F, 1, -1.6286669F, 0.86945504F},
    };
    // Rate, cross and cancel delays, three extra sections, word 7 and latency.
    Words words{0, ambiTag("RCTC"), 3, 48000, 20, 5, 3, 0xFFC00000, 20};
    // Nine header words and eight sections of six floats make 57 words, or 228 bytes.
    Append(words, kSections);
    return Closed(words);
}

Words DefaultRdev() {
    Words words = MakeRdev({DefaultRctc()});
    // Changing this after closing is fine, as the size word is unaffected.
    words[3] = 2;
    return words;
}

Words FullRdev() {
    // The two sides differ in delay, sections and FIR taps, so a mix-up of left and right changes
    // the output.
    const Equaliser eq{
        {30, 7}, {{{kResonantSection}, {kIdentitySection, kResonantSection}}}, {Noise(5, 1, 1), Noise(5, 1, 2)}, 100};
    return MakeRdev({MakeRgpq(eq), DefaultRctc()});
}

QorAmbiResult CompileSpatial(const void* spac, uint32_t rate, Words& compiled) {
    return Compile(spac, rate, compiled, ambiTuningGetSpatialSize, ambiTuningCompileSpatial);
}

QorAmbiResult CompileDevice(const void* rdev, uint32_t rate, Words& compiled) {
    return Compile(rdev, rate, compiled, ambiTuningGetDeviceSize, ambiTuningCompileDevice);
}

Renderer::Renderer(const void* spac, AmbiRenderConfig renderConfig) : config(renderConfig) {
    result = CompileSpatial(spac, config.sampleRate, chan);
    if (result == kAmbiOk) {
        result = Build(config, chan, memory, ambiRenderGetSize, ambiRenderInit);
    }
}

Stereo Renderer::Render(const std::vector<Signal>& inputs, size_t frames) {
    const size_t block = config.blockSize;
    // The first two blocks take the output and each input gets one after them.
    Floats buffers((2 + inputs.size()) * block);
    float* const outputs[] = {&buffers[0], &buffers[block]};
    std::vector<const float*> pointers(inputs.size());
    Stereo ears;
    for (size_t start = 0; start < frames; start += block) {
        for (size_t c = 0; c < inputs.size(); ++c) {
            if (!inputs[c].empty()) {
                // Reads a whole block, so each non-empty signal must hold at least `frames`
                // samples.
                std::copy_n(&inputs[c][start], block, &buffers[(2 + c) * block]);
                pointers[c] = &buffers[(2 + c) * block];
            }
        }
        EXPECT_EQ(ambiRenderProcess(get(), inputs.empty() ? nullptr : pointers.data(),
                                    static_cast<int32_t>(inputs.size()), outputs),
                  kAmbiOk);
        for (size_t ear = 0; ear < 2; ++ear) {
            ears[ear].insert(ears[ear].end(), outputs[ear], outputs[ear] + block);
        }
    }
    return ears;
}

OutputStage::OutputStage(const void* rdev, AmbiOutputConfig outputConfig) : config(outputConfig) {
    result = CompileDevice(rdev, config.sampleRate, devp);
    if (result == kAmbiOk) {
        result = Build(config, devp, memory, ambiOutputGetSize, ambiOutputInit);
    }
}

Stereo OutputStage::Process(Stereo signal) {
    const size_t block = config.blockSize;
    for (size_t start = 0; start < signal[0].size(); start += block) {
        // The stage works in place on aligned copies, one block at a time. The signal length must
        // be a multiple of the block size.
        Floats left(&signal[0][start], &signal[0][start] + block);
        Floats right(&signal[1][start], &signal[1][start] + block);
        float* const channels[] = {left.data(), right.data()};
        EXPECT_EQ(ambiOutputProcess(get(), channels), kAmbiOk);
        std::copy(left.begin(), left.end(), &signal[0][start]);
        std::copy(right.begin(), right.end(), &signal[1][start]);
    }
    return signal;
}

std::complex<double> Response(Samples impulseResponse, double hz, double rate) {
    const std::complex<double> delay = UnitDelay(hz, rate);
    std::complex<double> sum;
    // Horner's scheme from the last tap back: three taps give (b2 * z + b1) * z + b0, with z the
    // unit delay. An empty response gives 0.
    for (auto tap = impulseResponse.rbegin(); tap != impulseResponse.rend(); ++tap) {
        sum = sum * delay + double{*tap};
    }
    return sum;
}

std::complex<double> Response(const AmbiSection& s, double hz, double rate) {
    // At 0 Hz the delays are 1, so kResonantSection gives (1 - 0.4 + 0.2) / (2 - 2.4 + 1.2) = 1.
    return Response(Signal{s.b0, s.b1, s.b2}, hz, rate) / Response(Signal{s.a0, s.a1, s.a2}, hz, rate);
}

Signal Scaled(Signal signal, float gain) {
    for (float& sample : signal) {
        sample *= gain;
    }
    return signal;
}

Signal Sum(Signal a, Samples b) {
    // The result has the length of `a`, and `b` must be at least as long.
    std::transform(a.begin(), a.end(), b.begin(), a.begin(), std::plus<>());
    return a;
}

}  // namespace test
