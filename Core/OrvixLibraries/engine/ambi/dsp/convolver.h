// Uniformly partitioned convolution in the frequency domain, with the delay line on the output side.
//
// The caller transforms each block, padded with zeros to the plan's length, transforms the result back and overlaps
// the halves. One input spectrum can thus feed several convolvers, and their results can share one inverse transform.
#pragma once

#include <cstdint>

#include "engine/ambi/dsp/fft.h"

struct AmbiConvolverConfig {
    uint32_t blockSize;  ///< Samples per block and per partition; a power of two.
    uint32_t sampleRate;
    uint32_t filterLength;
    uint32_t filterSampleRate;  ///< Must equal sampleRate.
    const float* filter;        ///< Read only during initialisation.
    const AmbiFftPlan* plan;    ///< At least two blocks long.
};

struct AmbiConvolver {
    AmbiConvolverConfig config;
    uint32_t fftLength;
    uint32_t partitionCount;
    uint32_t position;  ///< The ring slot handed out last.
    float* spectra;     ///< One packed spectrum per partition.
    float* ring;        ///< As many: the sums for this block and the next ones.
};

/// The bytes that ambiConvolverInit needs with a plan of `fftLength` points.
QorAmbiResult ambiConvolverGetSizes(const AmbiConvolverConfig* config, uint32_t fftLength, uint64_t* memoryBytes,
                                    uint64_t* scratchBytes);

/// `memory` is 32-byte aligned and stays in use; `scratch` is free again afterwards.
QorAmbiResult ambiConvolverInit(AmbiConvolver* convolver, const AmbiConvolverConfig* config, void* memory,
                                float* scratch);

/// Advances by one block; null is a block of silence. The spectrum returned is valid until the next call.
float* ambiConvolverProcess(AmbiConvolver* convolver, const float* inputSpectrum);

/// ambiConvolverProcess with its result added to `sum`, in a single pass when the filter has one partition.
void ambiConvolverAccumulate(AmbiConvolver* convolver, const float* inputSpectrum, float* sum);

/// Drops what earlier blocks still had to give.
QorAmbiResult ambiConvolverClear(AmbiConvolver* convolver);
