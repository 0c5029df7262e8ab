// Memory, tunings and running objects for the tests of the spatial renderer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstring>
#include <new>
#include <vector>

#include "engine/ambi/render/output_stage.h"
#include "engine/ambi/render/renderer.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "support/signals.h"

namespace test {

template <typename T>
struct AlignedAllocator {
    using value_type = T;

    AlignedAllocator() = default;
    template <typename Other>
    AlignedAllocator(const AlignedAllocator<Other>&) {}

    T* allocate(size_t count) { return static_cast<T*>(operator new (count * sizeof(T), std::align_val_t{32})); }
    void deallocate(T* memory, size_t) { operator delete (memory, std::align_val_t{32}); }
    bool operator==(const AlignedAllocator&) const = default;
};

using Floats = std::vector<float, AlignedAllocator<float>>;

/// A chunk or an object's memory. It is exactly as long as asked for, so the address sanitizer sees any overrun.
using Words = std::vector<uint32_t, AlignedAllocator<uint32_t>>;

using Stereo = std::array<Signal, 2>;

/// Filled with a NaN pattern, which shows whatever is used without being initialised.
Words Memory(uint64_t bytes);

Words CopyOfChunk(const void* chunk);

template <typename T>
T& As(Words& words, size_t byteOffset = 0) {
    return *reinterpret_cast<T*>(words.data() + byteOffset / sizeof(uint32_t));
}

/// The room words that every built-in tuning carries, written out here so that no fixture takes them from the library.
constexpr AmbiReverbWords kBuiltinRoom{
    .lowLevel = -12.6F,
    .crossoverA = 50,
    .midLevel = -6.6F,
    .crossoverB = 12375,
    .highLevel = -9.5F,
    .lowDecay = 481,
    .lowCorner = 250,
    .midDecay = 349.7F,
    .highCorner = 1250,
    .highDecay = 229.9F,
    .lineCount = 4,
    .preDelay = 18.75F,
    .delayScale = 0.44F,
    .sideCutoff = 400,
};

struct FilterSet {
    uint32_t tapCount = 5;
    bool room = false;  ///< kBuiltinRoom.
    bool upmix = false;
};

/// A SPAC at 48000 Hz with speaker codes 1, 2, 3... and noise for filters: one block for each bit of `mask`.
Words MakeSpac(uint32_t channelCount, uint32_t mask, const std::vector<FilterSet>& sets);

AmbiFilterSetBlock& FilterSetOf(Words& spac, uint32_t setIndex);
Samples EarFilter(const AmbiFilterSetBlock& block, size_t channel, size_t ear);

constexpr AmbiSection kIdentitySection{1, 0, 0, 1, 0, 0};
constexpr AmbiSection kResonantSection{1.0F, -0.4F, 0.2F, 2.0F, -2.4F, 1.2F};

struct Equaliser {
    std::array<uint32_t, 2> delays = {};
    std::array<std::vector<AmbiSection>, 2> sections;
    Stereo firs;
    uint32_t latency = 0;
};

/// Sub-chunks at 48000 Hz, and the RDEV around them.
Words MakeRgpq(const Equaliser& eq);
Words MakeRdev(const std::vector<Words>& children);

/// The built-in device tuning and its canceller, written out word for word apart from the library's copy.
Words DefaultRctc();
Words DefaultRdev();

/// An RDEV with every feature: delays, sections, FIRs and the default canceller.
Words FullRdev();

/// On failure `compiled` is left empty.
QorAmbiResult CompileSpatial(const void* spac, uint32_t rate, Words& compiled);
QorAmbiResult CompileDevice(const void* rdev, uint32_t rate, Words& compiled);

/// A renderer for a raw tuning.
struct Renderer {
    Renderer(const void* spac, AmbiRenderConfig renderConfig);

    AmbiRenderer* get() { return &As<AmbiRenderer>(memory); }

    /// Renders `frames` samples, a whole number of blocks. An empty signal is passed as a null input.
    Stereo Render(const std::vector<Signal>& inputs, size_t frames);

    AmbiRenderConfig config;
    Words chan;
    Words memory;
    QorAmbiResult result;  ///< Of compiling, sizing and initialising.
};

/// An output stage for a raw device tuning.
struct OutputStage {
    OutputStage(const void* rdev, AmbiOutputConfig outputConfig);

    AmbiOutputStage* get() { return &As<AmbiOutputStage>(memory); }
    Stereo Process(Stereo signal);

    AmbiOutputConfig config;
    Words devp;
    Words memory;
    QorAmbiResult result;
};

/// Complex gain at `hz`, of an impulse response and of a section.
std::complex<double> Response(Samples impulseResponse, double hz, double rate);
std::complex<double> Response(const AmbiSection& section, double hz, double rate);

Signal Scaled(Signal signal, float gain);
Signal Sum(Signal a, Samples b);

}  // namespace test
