#include "engine/ambi/dsp/convolver.h"

#include <algorithm>
#include <bit>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"

namespace {

QorAmbiResult validate(const AmbiConvolverConfig& config) {
    if (config.sampleRate == 0) {
        return kAmbiBadSampleRate;
    }
    if (!std::has_single_bit(config.blockSize)) {
        return kAmbiBadLength;
    }
    if (config.filterLength == 0) {
        return kAmbiBadCount;
    }
    if (config.filterSampleRate == 0) {
        return kAmbiBadSampleRate;
    }
    if (config.filter == nullptr) {
        return kAmbiNullPointer;
    }
    return config.filterSampleRate == config.sampleRate ? kAmbiOk : kAmbiBadSampleRate;
}

uint32_t partitionCountOf(const AmbiConvolverConfig& config) {
    return (config.filterLength - 1) / config.blockSize + 1;
}

QorAmbiResult transformPartitions(const AmbiConvolver& convolver, float* scratch) {
    const AmbiConvolverConfig& config = convolver.config;
    for (size_t p = 0; p < convolver.partitionCount; ++p) {
        const size_t first = p * config.blockSize;
        const size_t count = std::min<size_t>(config.blockSize, config.filterLength - first);
        QorAmbiMathCopy32f(config.filter + first, scratch, count);
        QorAmbiMathZero32f(scratch + count, convolver.fftLength - count);
        AMBI_RETURN_IF_FAILED(ambiFftForward(config.plan, scratch, convolver.spectra + p * convolver.fftLength));
    }
    return kAmbiOk;
}

}  // namespace

QorAmbiResult ambiConvolverGetSizes(const AmbiConvolverConfig* config, uint32_t fftLength, uint64_t* memoryBytes,
                                    uint64_t* scratchBytes) {
    AMBI_RETURN_IF_FAILED(validate(*config));
    if (memoryBytes == nullptr || scratchBytes == nullptr) {
        return kAmbiNullPointer;
    }
    const uint64_t spectrumBytes = fftLength * sizeof(float);
    *memoryBytes = 2 * ambiAlignedSize(partitionCountOf(*config) * spectrumBytes);
    *scratchBytes = ambiAlignedSize(spectrumBytes);
    return kAmbiOk;
}

QorAmbiResult ambiConvolverInit(AmbiConvolver* convolver, const AmbiConvolverConfig* config, void* memory,
                                float* scratch) {
    AMBI_RETURN_IF_FAILED(validate(*config));
    if (config->plan == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));
    if (scratch == nullptr) {
        return kAmbiNullPointer;
    }
    const uint32_t fftLength = ambiFftLength(*config->plan);
    if (fftLength / 2 < config->blockSize) {
        return kAmbiBadLength;  // The products would wrap around.
    }

    const uint32_t partitionCount = partitionCountOf(*config);
    AmbiArena arena(memory);
    *convolver = {.config = *config, .fftLength = fftLength, .partitionCount = partitionCount, .position = 0};
    convolver->spectra = arena.take<float>(size_t{partitionCount} * fftLength);
    convolver->ring = arena.take<float>(size_t{partitionCount} * fftLength);
    AMBI_RETURN_IF_FAILED(transformPartitions(*convolver, scratch));
    return ambiConvolverClear(convolver);
}

float* ambiConvolverProcess(AmbiConvolver* convolver, const float* inputSpectrum) {
    const size_t n = convolver->fftLength;
    const auto slot = [&](size_t ahead) {
        return convolver->ring + (convolver->position + ahead) % convolver->partitionCount * n;
    };
    QorAmbiMathZero32f(slot(0), n);
    convolver->position = (convolver->position + 1) % convolver->partitionCount;
    if (inputSpectrum != nullptr) {
        for (size_t p = 0; p < convolver->partitionCount; ++p) {
            QorAmbiMathMulAccumFdCoeffs(inputSpectrum, convolver->spectra + p * n, slot(p), n);
        }
    }
    return slot(0);
}

void ambiConvolverAccumulate(AmbiConvolver* convolver, const float* inputSpectrum, float* sum) {
    if (convolver->partitionCount > 1) {
        QorAmbiMathAddInPlace32f(ambiConvolverProcess(convolver, inputSpectrum), sum, convolver->fftLength);
    } else if (inputSpectrum != nullptr) {
        QorAmbiMathMulAccumFdCoeffs(inputSpectrum, convolver->spectra, sum, convolver->fftLength);
    }
}

QorAmbiResult ambiConvolverClear(AmbiConvolver* convolver) {
    return QorAmbiMathZero32f(convolver->ring, size_t{convolver->partitionCount} * convolver->fftLength);
}
