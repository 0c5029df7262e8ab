// Uniformly partitioned convolution without latency, in caller memory. For each block of samples:
// `orvixFftForward`, `orvixConvAccumulate`, `orvixConvOutput`.
//
// `length` is the filter's number of taps and `block`, a power of two, that of one partition; the FFT has twice that.
#pragma once

#include <cstdint>

#include "engine/dsp/fft.h"

/// The spectra of a filter's partitions. They follow this header in its block.
struct OrvixConvFilter {
    uint32_t length;
    uint32_t fftSize;
    uint32_t partitionCount;
    uint32_t block;
    uint32_t transformedCount;  ///< Partitions loaded; init leaves it, so start from zeroed memory.
    OrvixComplex** partitions;
};

/// A ring of the spectra of the output blocks to come. They follow this header in its block.
struct OrvixConvAccumulator {
    uint32_t fftSize;
    uint32_t slotCount;
    uint32_t halfSize;
    uint32_t current;
    OrvixComplex** slots;
};

uint32_t orvixConvFilterGetSize(uint32_t length, uint32_t block);

/// Lays out silent partitions.
OrvixResult orvixConvFilterInit(OrvixConvFilter* filter, uint32_t length, uint32_t block);

/// `scratch` is the FFT's.
OrvixResult orvixConvFilterLoad(OrvixConvFilter* filter, const float* taps, const OrvixFft* fft, void* scratch);

uint32_t orvixConvAccumGetSize(uint32_t length, uint32_t block);
OrvixResult orvixConvAccumInit(OrvixConvAccumulator* accumulator, uint32_t length, uint32_t block);
void orvixConvAccumClear(OrvixConvAccumulator* accumulator);

/// Adds an input block's share to every output block that it reaches. Refuses a filter that is not loaded.
OrvixResult orvixConvAccumulate(OrvixConvAccumulator* accumulator, const OrvixComplex* spectrum,
                                const OrvixConvFilter* filter);

/// Writes the block that is due. `overlap` is a block of floats that the caller keeps; `scratch` is the FFT's.
OrvixResult orvixConvOutput(OrvixConvAccumulator* accumulator, float* out, float* overlap, const OrvixFft* fft,
                            void* scratch);
