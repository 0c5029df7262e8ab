/*
 * Sets up a tuning compiler in the caller's memory and moves FIRs from a raw tuning's rate to the
 * device's. Init must succeed first: it stores the device rate and copies in a sinc table that is
 * built once and shared by the whole process. A size query then asks for the padded FIR length,
 * and a compile clears its output before FIRs are copied or resampled into it.
 */
#include "engine/ambi/tuning/compiler.h"

#include <cstring>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/tuning/compiler_state.h"
#include "engine/ambi/tuning/resample.h"

namespace {

constexpr uint32_t kMinDeviceRate = 1000;
constexpr uint32_t kMaxDeviceRate = 1000000;
constexpr uint32_t kTapMultiple = 16;

constexpr AmbiSincParams kSincParams{.zeroCrossings = 10, .resolution = 512, .beta = 5.0};
// One array is 10 * 512 + 1 = 5121 doubles, or 40968 bytes. Rounded up to 32 that is 40992, and
// three of them make 122976.
constexpr size_t kSincTableBytes =
    3 * ambiAlignedSize((kSincParams.zeroCrossings * kSincParams.resolution + 1) * sizeof(double));

/// Built once per process: compilers are initialised again before every rebuild, inside a processing call.
const AmbiSincTable& sharedSincTable() {
    alignas(kAmbiAlignment) static std::byte memory[kSincTableBytes];
    // C++ initialises a local static once, so concurrent first calls wait here for a single build.
    static const AmbiSincTable table = [] {
        AmbiSincTable built{};
        ambiSincTableBuild(&built, &kSincParams, memory);
        return built;
    }();
    return table;
}

}  // namespace

struct AmbiTuningCompiler {
    // Points at the state in the same block, so a bytewise copy of the compiler would still read
    // the original's state.
    const AmbiCompilerState* handle;
    alignas(kAmbiAlignment) AmbiCompilerState state;
    alignas(kAmbiAlignment) std::byte sincMemory[kSincTableBytes];
};
static_assert(sizeof(AmbiTuningCompiler) == kAmbiTuningCompilerBytes);

QorAmbiResult ambiTuningCompilerInit(void* memory, const AmbiTuningCompilerConfig* config) {
    if (memory == nullptr) {
        return kAmbiNullPointer;
    }
    ambiMathInitIfEmpty();
    if (config == nullptr) {
        return kAmbiNullPointer;
    }
    if (config->deviceRate < kMinDeviceRate || config->deviceRate > kMaxDeviceRate) {
        return kAmbiBadSampleRate;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));

    auto* compiler = static_cast<AmbiTuningCompiler*>(memory);
    compiler->handle = &compiler->state;
    compiler->state.deviceRate = config->deviceRate;
    ambiSincTableCopy(&compiler->state.sincTable, sharedSincTable(), compiler->sincMemory);
    return kAmbiOk;
}

// There is nothing to free, as the memory belongs to the caller.
QorAmbiResult ambiTuningCompilerDeinit(void* compiler) {
    return compiler != nullptr ? kAmbiOk : kAmbiNullPointer;
}

const AmbiCompilerState& ambiCompilerState(const void* compiler) {
    return *static_cast<const AmbiTuningCompiler*>(compiler)->handle;
}

QorAmbiResult ambiCompilerCheckInput(const void* compiler, const void* rawChunk) {
    return compiler != nullptr ? ambiCheckMemory(rawChunk, sizeof(uint32_t)) : kAmbiNullPointer;
}

QorAmbiResult ambiCompilerPaddedLength(const AmbiCompilerState& state, uint32_t rawRate, uint32_t rawLength,
                                       uint64_t* length) {
    uint32_t resampledLength = 0;
    AMBI_RETURN_IF_FAILED(ambiResampleLength(rawRate, rawLength, state.deviceRate, &resampledLength));
    *length = ambiRoundUp(resampledLength, kTapMultiple);
    return kAmbiOk;
}

QorAmbiResult ambiCompilerMoveFirs(const AmbiCompilerState& state, uint32_t rawRate, size_t firCount, const float* in,
                                   float* out, uint32_t* tapCount) {
    // Saved first, because *tapCount is overwritten below while the resampler still needs the raw
    // length.
    const uint32_t rawLength = *tapCount;
    // Equal rates copy the FIRs without padding, so *tapCount keeps its value.
    if (rawRate == state.deviceRate) {
        return QorAmbiMathCopy32f(in, out, firCount * rawLength);
    }
    uint32_t length = 0;
    AMBI_RETURN_IF_FAILED(ambiResampleLength(rawRate, rawLength, state.deviceRate, &length));
    *tapCount = static_cast<uint32_t>(ambiRoundUp(length, kTapMultiple));
    // Both lengths are passed: 100 resampled taps give a *tapCount of 112, which leaves 12 floats
    // of padding per FIR.
    return ambiResampleFirs(&state.sincTable, rawRate, rawLength, in, state.deviceRate, length, out, *tapCount,
                            firCount);
}

QorAmbiResult ambiCompilerClearOutput(void* out, uint64_t size) {
    if (size > UINT32_MAX) {
        return kAmbiBadChunkSize;
    }
    std::memset(out, 0, size);
    return kAmbiOk;
}
