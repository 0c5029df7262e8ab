/*
 * Convolves a signal block by block with a long filter by cutting the taps into partitions and
 * keeping a ring of output spectra. Loading transforms each partition once. Each input spectrum is
 * then multiplied by every partition and added to the slot of the output block that the product
 * falls in, and the slot that is due is transformed back. The ring advances only in
 * orvixConvOutput, so everything that belongs to a block must be accumulated before that call.
 */
#include "engine/dsp/convolver.h"

#include <algorithm>

#include "engine/dsp/allocation.h"

namespace {

static_assert(sizeof(OrvixConvFilter) == 32 && sizeof(OrvixConvAccumulator) == 24);

// A block of 256 samples and 256 taps convolve to 511 samples, which fit a transform of 512
// without wrapping round onto the start.
uint32_t fftSizeFor(uint32_t block) {
    return orvixNextPow2(2 * block);
}
uint32_t binsOf(uint32_t fftSize) {
    return fftSize / 2 + 1;
}

/// A header, a table of pointers and the spectra that they point to.
uint32_t sizeWithSpectra(size_t header, uint32_t length, uint32_t block) {
    const size_t perSpectrum = sizeof(void*) + binsOf(fftSizeFor(block)) * sizeof(OrvixComplex);
    return header + orvixCeilDiv(length, block) * perSpectrum + kOrvixAlignment;
}

OrvixComplex** layOutSpectra(void* memory, uint32_t count, uint32_t fftSize) {
    auto** table = static_cast<OrvixComplex**>(memory);
    auto* spectra = reinterpret_cast<OrvixComplex*>(table + count);
    for (uint32_t i = 0; i < count; ++i) {
        table[i] = spectra + i * binsOf(fftSize);
    }
    orvixVecZeroComplex(spectra, count * binsOf(fftSize));
    return table;
}

}  // namespace

uint32_t orvixConvFilterGetSize(uint32_t length, uint32_t block) {
    return sizeWithSpectra(sizeof(OrvixConvFilter), length, block);
}

OrvixResult orvixConvFilterInit(OrvixConvFilter* filter, uint32_t length, uint32_t block) {
    if (filter == nullptr) {
        return kOrvixErrArgument;
    }
    filter->length = length;
    filter->fftSize = fftSizeFor(block);
    filter->partitionCount = orvixCeilDiv(length, block);
    // This equals the argument only because `block` is a power of two. orvixConvFilterLoad steps
    // through the taps by it, and only then visits exactly partitionCount partitions.
    filter->block = filter->fftSize / 2;
    filter->partitions = layOutSpectra(filter + 1, filter->partitionCount, filter->fftSize);
    return kOrvixOk;
}

OrvixResult orvixConvFilterLoad(OrvixConvFilter* filter, const float* taps, const OrvixFft* fft, void* scratch) {
    filter->transformedCount = 0;
    for (uint32_t first = 0; first < filter->length; first += filter->block) {
        // The partition's own storage holds its padded taps until they are transformed.
        OrvixComplex* partition = filter->partitions[filter->transformedCount];
        auto* padded = reinterpret_cast<float*>(partition);
        const uint32_t count = std::min(filter->block, filter->length - first);
        orvixVecCopy(taps + first, padded, count);
        // 1000 taps in blocks of 256 leave 232 for the fourth partition, so 24 zeros follow them.
        orvixVecZero(padded + count, filter->block - count);
        if (const OrvixResult result = orvixFftForward(fft, padded, partition, scratch); result != kOrvixOk) {
            return result;
        }
        // Counted only after success, so a load that fails midway leaves the count short and
        // orvixConvAccumulate refuses the filter.
        ++filter->transformedCount;
    }
    return kOrvixOk;
}

uint32_t orvixConvAccumGetSize(uint32_t length, uint32_t block) {
    return sizeWithSpectra(sizeof(OrvixConvAccumulator), length, block);
}

OrvixResult orvixConvAccumInit(OrvixConvAccumulator* accumulator, uint32_t length, uint32_t block) {
    if (accumulator == nullptr) {
        return kOrvixErrArgument;
    }
    if (!orvixIsAligned(accumulator)) {
        return kOrvixErrAlignment;
    }
    const uint32_t fftSize = fftSizeFor(block);
    const uint32_t count = orvixCeilDiv(length, block);
    *accumulator = {fftSize, count, fftSize / 2, 0, layOutSpectra(accumulator + 1, count, fftSize)};
    return kOrvixOk;
}

void orvixConvAccumClear(OrvixConvAccumulator* accumulator) {
    for (uint32_t slot = 0; slot < accumulator->slotCount; ++slot) {
        orvixVecZeroComplex(accumulator->slots[slot], binsOf(accumulator->fftSize));
    }
}

OrvixResult orvixConvAccumulate(OrvixConvAccumulator* accumulator, const OrvixComplex* spectrum,
                                const OrvixConvFilter* filter) {
    if (filter->transformedCount != filter->partitionCount) {
        return kOrvixErrRange;
    }
    for (uint32_t p = 0; p < filter->partitionCount; ++p) {
        // Partition p is p blocks late, so its product belongs p slots after the due one: with 4
        // slots and current at 3, partition 2 goes to slot 1. The accumulator needs at least as
        // many slots as the filter has partitions, or late products would wrap into blocks that
        // are due sooner.
        OrvixComplex* slot = accumulator->slots[(accumulator->current + p) % accumulator->slotCount];
        orvixVecComplexMulAcc(spectrum, filter->partitions[p], slot, binsOf(accumulator->fftSize));
    }
    return kOrvixOk;
}

OrvixResult orvixConvOutput(OrvixConvAccumulator* accumulator, float* out, float* overlap, const OrvixFft* fft,
                            void* scratch) {
    OrvixComplex* due = accumulator->slots[accumulator->current];
    const OrvixResult result = orvixFftInverseOverlapAdd(fft, due, out, overlap, scratch);
    // The emptied slot becomes the farthest block of the ring. This happens even if the transform
    // failed, so later blocks keep their places.
    orvixVecZeroComplex(due, binsOf(accumulator->fftSize));
    accumulator->current = (accumulator->current + 1) % accumulator->slotCount;
    return result;
}
