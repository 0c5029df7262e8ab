// A real FFT in caller memory, shaped for block convolution: half a transform of samples goes in, half comes out.
#pragma once

#include <cstdint>

#include "engine/dsp/vector_ops.h"
#include "engine/orvix_results.h"

/// The tables follow this header in its block. They never change after init.
struct OrvixFft {
    uint32_t size;
    /// For each stage m = 8, 16, ... size: exp(-2 pi i k / m) for k = 1 to m / 4 - 1. A size that is no power of two
    /// has exp(2 pi i k / size) for every k instead, and no transform takes it.
    const OrvixComplex* twiddles;
    const uint32_t* bitReverse;  ///< Null unless the size is a power of two.
};

/// The smallest power of two that is not below `value`.
uint32_t orvixNextPow2(uint32_t value);

uint32_t orvixCeilDiv(uint32_t a, uint32_t b);

uint32_t orvixFftGetSize(uint32_t n);
uint32_t orvixFftGetScratchSize(uint32_t n);

/// `fft` is aligned and has `orvixFftGetSize(n)` bytes; `n` is at least 8. The transforms need 16 or more.
OrvixResult orvixFftInit(OrvixFft* fft, uint32_t n);

/// Bins 0 to n / 2 of the n / 2 samples of `in`, padded with as many zeros. `in` may lie within `out`.
OrvixResult orvixFftForward(const OrvixFft* fft, const float* in, OrvixComplex* out, void* scratch);

/// Writes the first half of the inverse transform plus `overlap` to `out`, and keeps the second half in `overlap`
/// (n / 2 floats, n times too large) for the next call.
OrvixResult orvixFftInverseOverlapAdd(const OrvixFft* fft, const OrvixComplex* bins, float* out, float* overlap,
                                      void* scratch);
