// What the FFT's two kernel sets offer, and the tables that they read.
#pragma once

#include <cstddef>
#include <cstdint>

/// The tables of a plan for N points, in the order in which they follow its head.
struct AmbiFftTables {
    size_t half;  ///< M = N / 2, the length of the complex transform.

    /// M real parts, then M imaginary parts. Entry m / 2 + k is exp(-2 pi i k / m), for the stage of size m.
    const float* twiddles;
    const uint16_t* bitReversal;  ///< M entries.
    const float* negativeSines;   ///< N / 4 entries of -sin(2 pi k / N).
    const float* negativeCosines;
};

void ambiFftForwardSse(const AmbiFftTables& tables, const float* input, float* output);
void ambiFftForwardAvx(const AmbiFftTables& tables, const float* input, float* output);

/// `scratch` holds N floats.
void ambiFftInverseSse(const AmbiFftTables& tables, const float* input, float* output, float* scratch);
void ambiFftInverseAvx(const AmbiFftTables& tables, const float* input, float* output, float* scratch);
