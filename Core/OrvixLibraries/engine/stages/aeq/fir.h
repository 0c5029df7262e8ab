// The active EQ's FIR: a partitioned convolver together with its FFT and its memory.
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/dsp/convolver.h"

struct OrvixAeqFir {
    uint32_t maxTaps;
    uint32_t fftSize;
    uint32_t taps;
    OrvixConvAccumulator* accumulator;
    OrvixFft* fft;
    float* overlap;
    OrvixConvFilter* filter;
};

inline constexpr uint32_t kOrvixAeqFirFftSize = 256;
inline constexpr uint32_t kOrvixAeqFirScratchSize = 16392;

/// `config` is the largest number of taps and the FFT size; null stands for 1024 and 256.
uint32_t orvixAeqFirGetSize(const uint32_t* config);

/// Takes the memory from `arena`. The FIR is silent until it is loaded.
OrvixResult orvixAeqFirCreate(OrvixAeqFir** out, OrvixArena& arena, uint32_t maxTaps);

/// A coefficient c stands for c / 2^format. What is pending of the old filter is dropped, but for its overlap.
OrvixResult orvixAeqFirLoad(OrvixAeqFir* fir, uint32_t taps, uint16_t format, const int16_t* coeffs, void* scratch);

/// In place, in whole blocks of half the FFT size; samples behind the last whole block stay as they are.
OrvixResult orvixAeqFirProcess(OrvixAeqFir* fir, float* buf, uint32_t n, void* scratch);
