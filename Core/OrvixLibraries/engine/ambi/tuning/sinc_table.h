// One side of a Kaiser-windowed sinc, tabulated for band-limited interpolation.
#pragma once

#include <cstdint>

#include "engine/ambi/math/result.h"

struct AmbiSincParams {
    uint32_t zeroCrossings;  ///< Width of one side.
    uint32_t resolution;     ///< Points per zero crossing.
    double beta;             ///< Of the Kaiser window.
};

struct AmbiSincTable {
    uint32_t zeroCrossings;
    uint32_t resolution;
    double beta;
    uint32_t length;  ///< Points in each array: zeroCrossings * resolution, made odd.
    double* window;
    double* sinc;
    double* delta;  ///< From each point of `sinc` to the next.
};

QorAmbiResult ambiSincTableGetSize(const AmbiSincParams* params, uint64_t* size);

/// `memory` is 32-byte aligned and stays in use.
QorAmbiResult ambiSincTableBuild(AmbiSincTable* table, const AmbiSincParams* params, void* memory);

/// Gives `table` the values of `source` in memory of its own, far sooner than building them.
void ambiSincTableCopy(AmbiSincTable* table, const AmbiSincTable& source, void* memory);

/// The windowed sinc at `x` zero crossings from its centre; 0 beyond the table.
double ambiSincLookup(const AmbiSincTable* table, double x);

/// Modified Bessel function of order 0, to about 2e-7 of its value (Abramowitz and Stegun, 9.8.1 and 9.8.2).
double ambiBesselI0(double x);

/// A Kaiser window of `length` points, or with `half` the falling half of one that is about twice as long.
void ambiKaiserWindow(double beta, double* out, uint32_t length, bool half);
