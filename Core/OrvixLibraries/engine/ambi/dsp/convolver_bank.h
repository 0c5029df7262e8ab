// Convolvers that share one FFT plan and are summed per output, with the transforms and the overlap-add around them.
// A block takes one forward transform per distinct input and one inverse transform per output, and adds no delay.
#pragma once

#include "engine/ambi/dsp/convolver.h"
#include "engine/ambi/math/memory.h"

constexpr uint32_t kAmbiBankOutputs = 2;

/// Filter 2c takes channel c to the left output, and filter 2c + 1 to the right one.
struct AmbiConvolverBank {
    uint32_t channelCount = 0;
    uint32_t blockSize = 0;
    uint64_t bytesPerConvolver = 0;
    AmbiFftPlan* plan = nullptr;  ///< For two blocks.
    AmbiConvolver* convolvers = nullptr;
    std::byte* convolverMemory = nullptr;
    float* outputFrames = nullptr;  ///< Per output, the last inverse transform, whose upper half is still due.
    float* accumulators = nullptr;  ///< Per output, a packed spectrum.
    float* timeFrame = nullptr;     ///< An input block, and as many zeros.
    float* inputSpectrum = nullptr;
};

/// Takes the bank's memory from the arena. `filters` describes the first of the 2 * channelCount filters, which lie
/// back to back; its plan is not read. The block size must be one for which there is a plan.
QorAmbiResult ambiBankLayOut(AmbiConvolverBank& bank, uint32_t channelCount, const AmbiConvolverConfig& filters,
                             AmbiArena& arena);

/// Builds a bank that was laid out for the same filters in real memory.
QorAmbiResult ambiBankInit(AmbiConvolverBank& bank, const AmbiConvolverConfig& filters);

/// `inputs` holds what each channel gives its left filter, then what each gives its right filter; null is silence.
/// An output may be one of the inputs.
void ambiBankProcess(AmbiConvolverBank& bank, const float* const* inputs, float* const outputs[kAmbiBankOutputs]);

void ambiBankClear(AmbiConvolverBank& bank);
