// The renderer and its FFT against FFTW and zita-convolver.
#include <fftw3.h>
#include <zita-convolver.h>

#include <memory>

#include "cases.h"
#include "engine/ambi/dsp/fft.h"
#include "engine/ambi/render/renderer.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "engine/ambi/tuning/compiler.h"
#include "harness.h"
#include "support/signals.h"

namespace bench {
namespace {

/// Zeroed floats on a cache line, which suits both sides.
class Buffer {
public:
    // The line added to the quotient holds the remainder: 1026 floats take 65 lines, room for
    // 1040. Even an empty buffer has one line, so Data() has memory to point to.
    explicit Buffer(size_t floats) : lines(floats / kLineFloats + 1), size(floats) {}
    explicit Buffer(const test::Signal& signal) : Buffer(signal.size()) {
        std::copy(signal.begin(), signal.end(), Data());
    }
    // The division may drop up to three bytes, but the spare line covers them: 4099 bytes become
    // 1024 floats in 65 lines, which is 4160 bytes.
    static Buffer OfBytes(size_t bytes) { return Buffer(bytes / sizeof(float)); }

    template <typename T = float>
    T* Data() {
        return reinterpret_cast<T*>(lines.data());
    }
    test::Samples Samples() { return {Data(), size}; }

private:
    // 16 floats of 4 bytes are 64 bytes, which is both the size and the alignment of a line.
    static constexpr size_t kLineFloats = 16;
    struct alignas(kLineFloats * sizeof(float)) Line {
        float floats[kLineFloats];
    };

    std::vector<Line> lines;
    size_t size;
};

using FftwPlan = std::unique_ptr<fftwf_plan_s, decltype(&fftwf_destroy_plan)>;

/// FFTW's bins in the layout of ambiFftForward().
test::Signal Packed(const fftwf_complex* bins, int n) {
    // Real parts fill the first half and imaginary parts the second. For a real signal the
    // imaginary part of bin 0 is zero, so its place takes the real part of bin n / 2: with n =
    // 512, packed[256] is bins[256][0] and packed[257] is bins[1][1].
    test::Signal packed(n);
    for (int k = 0; k < n / 2; ++k) {
        packed[k] = bins[k][0];
        packed[n / 2 + k] = k == 0 ? bins[n / 2][0] : bins[k][1];
    }
    return packed;
}

void RunFft(int order) {
    constexpr Rounds kRounds{.count = 500, .calls = 100};
    const int n = 1 << order;
    Buffer plan = Buffer::OfBytes(ambiFftPlanBytes(order));
    Require(ambiFftInit(order, plan.Data<AmbiFftPlan>()) == kAmbiOk, "the FFT is planned");

    // A real transform of n points has n / 2 + 1 complex bins, which take n + 2 floats.
    Buffer input(n), spectrum(n), output(n), fftwBins(n + 2), fftwOutput(n);
    auto* bins = fftwBins.Data<fftwf_complex>();
    // A plan is tied to the buffers it was made with, and fftwf_execute works on those. They must
    // therefore outlive the plans.
    const FftwPlan forward(fftwf_plan_dft_r2c_1d(n, input.Data(), bins, FFTW_MEASURE), fftwf_destroy_plan);
    const FftwPlan inverse(fftwf_plan_dft_c2r_1d(n, bins, fftwOutput.Data(), FFTW_MEASURE), fftwf_destroy_plan);
    std::copy_n(test::Noise(n).begin(), n, input.Data());  // Planning overwrites the buffers.

    const Times forwardTimes = Compare(
        kRounds, [&] { ambiFftForward(plan.Data<AmbiFftPlan>(), input.Data(), spectrum.Data()); },
        [&] { fftwf_execute(forward.get()); });
    // Has to come before the inverse, which works on the same bins and is fed with zeros.
    Require(test::MaxDifference(spectrum.Samples(), Packed(bins, n)) < 1e-4, "the spectrum equals FFTW's");
    PrintRow("Real FFT, forward, " + std::to_string(n) + " points", forwardTimes, 1);

    // FFTW's fastest inverse destroys its input. It gets zeros, which stay zeros, so that it pays for no copy.
    std::fill_n(fftwBins.Data(), n + 2, 0.0F);
    // The same spectrum serves all 50000 calls, so ambiFftInverse must leave it intact for the
    // check below to hold. That check also shows that its result is already scaled, whereas FFTW's
    // inverse answers n times the signal.
    const Times inverseTimes = Compare(
        kRounds, [&] { ambiFftInverse(plan.Data<AmbiFftPlan>(), spectrum.Data(), output.Data()); },
        [&] { fftwf_execute(inverse.get()); });
    Require(test::MaxDifference(output.Samples(), input.Samples()) < 1e-5, "the inverse restores the signal");
    PrintRow("Real FFT, inverse, " + std::to_string(n) + " points", inverseTimes, 1);
}

constexpr AmbiRenderConfig kRenderConfig{.sampleRate = 48000, .blockSize = 1024};
constexpr uint32_t kBlock = kRenderConfig.blockSize;
// An index into ambiBuiltinTunings(). The reference does nothing but convolve with the filters, so
// the two outputs can agree only if the tuning adds nothing to that.
constexpr size_t kTuningWithoutRoom = 7;

// Works in two steps, from tuning to compiled form and from there to renderer, and each step asks
// for a size before it builds into a buffer of that size. The compiler and the compiled form are
// freed on return, so only the renderer's own buffer is left to the caller.
Buffer BuildRenderer(const AmbiSpacChunk* tuning) {
    const AmbiTuningCompilerConfig compilerConfig{kRenderConfig.sampleRate};
    Buffer compiler = Buffer::OfBytes(kAmbiTuningCompilerBytes);
    uint64_t bytes = 0;
    ambiTuningCompilerInit(compiler.Data(), &compilerConfig);
    Require(ambiTuningGetSpatialSize(compiler.Data(), tuning, &bytes) == kAmbiOk, "the tuning is valid");
    Buffer compiled = Buffer::OfBytes(bytes);
    ambiTuningCompileSpatial(compiler.Data(), tuning, compiled.Data());
    Require(ambiRenderGetSize(&kRenderConfig, compiled.Data(), &bytes) == kAmbiOk, "the tuning compiles");
    Buffer renderer = Buffer::OfBytes(bytes);
    Require(ambiRenderInit(renderer.Data(), &kRenderConfig, compiled.Data()) == kAmbiOk, "the renderer is built");
    return renderer;
}

/// With one partition size that equals the block, all its work is done in the calling thread.
void StartConvolver(Convproc& convolver, const AmbiFilterSetBlock& filters) {
    convolver.set_options(Convproc::OPT_VECTOR_MODE | Convproc::OPT_FFTW_MEASURE);
    // The three kBlock are the block size, the smallest partition and the largest one.
    Require(convolver.configure(filters.channelCount, kAmbiEarCount, filters.tapCount, kBlock, kBlock, kBlock, 1) == 0,
            "zita-convolver takes the layout");
    for (uint32_t filter = 0; filter < filters.channelCount * kAmbiEarCount; ++filter) {
        // Filters are numbered channel by channel with the ears side by side: filter 5 is channel
        // 2, ear 1. The cast is needed because zita-convolver takes a pointer to non-const floats,
        // though it only reads them.
        convolver.impdata_create(filter / kAmbiEarCount, filter % kAmbiEarCount, 1,
                                 const_cast<float*>(ambiEarFilter(filters, filter)), 0, filters.tapCount);
    }
    convolver.start_process(0, 0);
}

}  // namespace

void RunFftCases() {
    for (const int order : {9, 10, 11}) {
        RunFft(order);
    }
}

void RunRendererCase() {
    const AmbiSpacChunk* tuning = ambiBuiltinTunings()[kTuningWithoutRoom];
    // Taken from the same tuning that the renderer is built from, so both sides convolve with the
    // same taps.
    const AmbiFilterSetBlock& filters = *ambiFindFilterSet(*ambiSpacChannels(tuning), 1);
    Buffer renderer = BuildRenderer(tuning);
    Convproc convolver;
    StartConvolver(convolver, filters);

    std::vector<Buffer> channels;
    std::vector<const float*> inputs;
    for (uint32_t channel = 0; channel < filters.channelCount; ++channel) {
        // channels may move its Buffers when it grows, but their samples stay where they are on
        // the heap, so the pointers collected here remain valid.
        inputs.push_back(channels.emplace_back(test::Noise(kBlock, 0.1, channel + 1)).Data());
    }
    Buffer left(kBlock), right(kBlock);
    float* const ears[] = {left.Data(), right.Data()};

    const Times times = Compare(
        {.count = 500, .calls = 4},
        [&] { ambiRenderProcess(renderer.Data<AmbiRenderer>(), inputs.data(), filters.channelCount, ears); },
        [&] {
            for (uint32_t channel = 0; channel < filters.channelCount; ++channel) {
                // zita-convolver reads from buffers of its own, so the copy is part of what it
                // takes to use it and is timed.
                std::copy_n(inputs[channel], kBlock, convolver.inpdata(channel));
            }
            convolver.process(true);
        });
    for (uint32_t ear = 0; ear < kAmbiEarCount; ++ear) {
        // Compares the last block. Both sides have processed the same number of equal blocks by
        // then, so their histories match.
        Require(test::MaxDifference({ears[ear], kBlock}, {convolver.outdata(ear), kBlock}) < 1e-5,
                "the renderer's output equals zita-convolver's");
    }
    PrintRow("Renderer, 10 channels to 2 ears, 1024 taps, no room, per block", times, 1);
}

}  // namespace bench
