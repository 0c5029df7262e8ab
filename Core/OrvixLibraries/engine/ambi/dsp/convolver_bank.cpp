#include "engine/ambi/dsp/convolver_bank.h"

#include <bit>

#include "engine/ambi/math/vector_math.h"

namespace {

size_t frameLength(const AmbiConvolverBank& bank) {
    return 2 * size_t{bank.blockSize};
}
size_t filterCount(const AmbiConvolverBank& bank) {
    return size_t{kAmbiBankOutputs} * bank.channelCount;
}
int32_t fftOrder(const AmbiConvolverBank& bank) {
    return std::countr_zero(frameLength(bank));
}

const float* transformInput(AmbiConvolverBank& bank, const float* input) {
    if (input == nullptr) {
        return nullptr;
    }
    QorAmbiMathCopy32f(input, bank.timeFrame, bank.blockSize);
    ambiFftForward(bank.plan, bank.timeFrame, bank.inputSpectrum);
    return bank.inputSpectrum;
}

void accumulateChannel(AmbiConvolverBank& bank, size_t channel, const float* leftInput, const float* rightInput) {
    AmbiConvolver* pair = bank.convolvers + kAmbiBankOutputs * channel;
    const float* spectrum = transformInput(bank, leftInput);
    ambiConvolverAccumulate(&pair[0], spectrum, bank.accumulators);
    if (rightInput != leftInput) {
        spectrum = transformInput(bank, rightInput);
    }
    ambiConvolverAccumulate(&pair[1], spectrum, bank.accumulators + frameLength(bank));
}

void overlapAdd(AmbiConvolverBank& bank, size_t side, float* output) {
    float* frame = bank.outputFrames + side * frameLength(bank);
    QorAmbiMathCopy32f(frame + bank.blockSize, output, bank.blockSize);
    ambiFftInverse(bank.plan, bank.accumulators + side * frameLength(bank), frame);
    QorAmbiMathAddInPlace32f(frame, output, bank.blockSize);
}

}  // namespace

QorAmbiResult ambiBankLayOut(AmbiConvolverBank& bank, uint32_t channelCount, const AmbiConvolverConfig& filters,
                             AmbiArena& arena) {
    bank = {.channelCount = channelCount, .blockSize = filters.blockSize};
    const size_t frame = frameLength(bank);
    uint64_t planBytes = 0;
    uint64_t scratchBytes = 0;  // One frame: the time frame serves.
    AMBI_RETURN_IF_FAILED(ambiFftGetSize(fftOrder(bank), &planBytes));
    AMBI_RETURN_IF_FAILED(
        ambiConvolverGetSizes(&filters, static_cast<uint32_t>(frame), &bank.bytesPerConvolver, &scratchBytes));

    bank.plan = reinterpret_cast<AmbiFftPlan*>(arena.take(planBytes));
    bank.convolvers = arena.take<AmbiConvolver>(filterCount(bank));
    bank.convolverMemory = arena.take(filterCount(bank) * bank.bytesPerConvolver);
    bank.outputFrames = arena.take<float>(kAmbiBankOutputs * frame);
    bank.accumulators = arena.take<float>(kAmbiBankOutputs * frame);
    bank.timeFrame = arena.take<float>(frame);
    bank.inputSpectrum = arena.take<float>(frame);
    return kAmbiOk;
}

QorAmbiResult ambiBankInit(AmbiConvolverBank& bank, const AmbiConvolverConfig& filters) {
    AMBI_RETURN_IF_FAILED(ambiFftInit(fftOrder(bank), bank.plan));
    AmbiConvolverConfig config = filters;
    config.plan = bank.plan;
    for (size_t k = 0; k < filterCount(bank); ++k) {
        config.filter = filters.filter + k * filters.filterLength;
        AMBI_RETURN_IF_FAILED(ambiConvolverInit(&bank.convolvers[k], &config,
                                                bank.convolverMemory + k * bank.bytesPerConvolver, bank.timeFrame));
    }
    QorAmbiMathZero32f(bank.timeFrame, frameLength(bank));
    return QorAmbiMathZero32f(bank.outputFrames, kAmbiBankOutputs * frameLength(bank));
}

void ambiBankProcess(AmbiConvolverBank& bank, const float* const* inputs, float* const outputs[kAmbiBankOutputs]) {
    QorAmbiMathZero32f(bank.accumulators, kAmbiBankOutputs * frameLength(bank));
    for (size_t channel = 0; channel < bank.channelCount; ++channel) {
        accumulateChannel(bank, channel, inputs[channel], inputs[bank.channelCount + channel]);
    }
    for (size_t side = 0; side < kAmbiBankOutputs; ++side) {
        overlapAdd(bank, side, outputs[side]);
    }
}

void ambiBankClear(AmbiConvolverBank& bank) {
    for (size_t k = 0; k < filterCount(bank); ++k) {
        ambiConvolverClear(&bank.convolvers[k]);
    }
    QorAmbiMathZero32f(bank.outputFrames, kAmbiBankOutputs * frameLength(bank));
}
