/*
 * Convolves a signal with up to maxTaps coefficients, block by block in the frequency domain.
 * Creation takes all memory from the arena once, for the largest filter; loading only lays the
 * filter and the accumulator out anew within it. Loading and processing both keep their own data
 * behind the FFT's part of the scratch memory, so nothing in there outlasts a call.
 */
#include "engine/stages/aeq/fir.h"

#include <algorithm>

#include "engine/orvix_tuning.h"

namespace {

constexpr uint32_t kDefaultConfig[] = {kOrvixMaxAeqFirOrder + 1, kOrvixAeqFirFftSize};
constexpr uint32_t kBlock = kOrvixAeqFirFftSize / 2;

/// The header and the slack of the pieces.
constexpr uint32_t kOverheadSize = 136;
static_assert(sizeof(OrvixAeqFir) + kOrvixAlignment <= kOverheadSize);

/// The scratch memory starts with the FFT's; answers what lies behind.
template <class T>
T* behindFftScratch(void* scratch) {
    return orvixAlignUp<T>(static_cast<std::byte*>(scratch) + orvixFftGetScratchSize(kOrvixAeqFirFftSize));
}

// Loading puts the converted coefficients behind the FFT's scratch, so the remainder limits the
// filter's length. The alignment is taken off because behindFftScratch may skip that much.
uint32_t tapsThatFitScratch() {
    return (kOrvixAeqFirScratchSize - orvixFftGetScratchSize(kOrvixAeqFirFftSize) - kOrvixAlignment) / sizeof(float);
}

// Filter and accumulator must be laid out for the same number of taps, hence always together.
void layOut(OrvixAeqFir& fir, uint32_t taps) {
    fir.taps = taps;
    orvixConvAccumInit(fir.accumulator, taps, kBlock);
    orvixConvFilterInit(fir.filter, taps, kBlock);
}

template <class T>
bool takePiece(OrvixArena& arena, T*& piece, uint32_t bytes) {
    piece = static_cast<T*>(arena.take(bytes));
    return piece != nullptr;
}

}  // namespace

uint32_t orvixAeqFirGetSize(const uint32_t* config) {
    const uint32_t* wanted = config != nullptr ? config : kDefaultConfig;
    const uint32_t taps = wanted[0];
    const uint32_t fftSize = wanted[1];
    return orvixAlignSize(orvixFftGetSize(fftSize)) + orvixAlignSize(taps * sizeof(float)) +
           orvixConvFilterGetSize(taps, fftSize / 2) + orvixConvAccumGetSize(taps, fftSize / 2) + kOverheadSize;
}

OrvixResult orvixAeqFirCreate(OrvixAeqFir** out, OrvixArena& arena, uint32_t maxTaps) {
    if (maxTaps > tapsThatFitScratch()) {
        return kOrvixErrRange;
    }
    // The overlap is never shorter than a block: 32 taps still get 128 floats.
    const uint32_t overlapFloats = std::max(maxTaps, kBlock);
    auto* fir = arena.create<OrvixAeqFir>();
    // The chain stops at the first piece that fails, and the caller's pointer is then left
    // unwritten.
    if (fir == nullptr || !takePiece(arena, fir->filter, orvixConvFilterGetSize(maxTaps, kBlock)) ||
        !takePiece(arena, fir->accumulator, orvixConvAccumGetSize(maxTaps, kBlock)) ||
        !takePiece(arena, fir->fft, orvixFftGetSize(kOrvixAeqFirFftSize)) ||
        !takePiece(arena, fir->overlap, overlapFloats * sizeof(float))) {
        return kOrvixErrNoMemory;
    }
    fir->maxTaps = maxTaps;
    fir->fftSize = kOrvixAeqFirFftSize;
    *fir->filter = {};
    layOut(*fir, maxTaps);
    orvixVecZero(fir->overlap, overlapFloats);
    *out = fir;
    // The pointer is already handed out here, so a caller has to go by the result and not by the
    // pointer.
    return orvixFftInit(fir->fft, fir->fftSize);
}

OrvixResult orvixAeqFirLoad(OrvixAeqFir* fir, uint32_t taps, uint16_t format, const int16_t* coeffs, void* scratch) {
    if (taps > fir->maxTaps) {
        return kOrvixErrOutOfMemory;
    }
    // The coefficients must lie behind the FFT's scratch, since the load below is handed both at
    // once.
    auto* converted = behindFftScratch<float>(scratch);
    orvixVecInt16ToFloat(coeffs, converted, format, taps);
    layOut(*fir, taps);
    return orvixConvFilterLoad(fir->filter, converted, fir->fft, scratch);
}

OrvixResult orvixAeqFirProcess(OrvixAeqFir* fir, float* buf, uint32_t n, void* scratch) {
    if (fir == nullptr) {
        return kOrvixErrArgument;
    }
    auto* spectrum = behindFftScratch<OrvixComplex>(scratch);
    // `done` never passes `n`, so the unsigned difference cannot wrap. With 300 samples, blocks
    // start at 0 and 128; the 44 left over are too few for a third.
    for (uint32_t done = 0; n - done >= kBlock; done += kBlock) {
        orvixFftForward(fir->fft, buf + done, spectrum, scratch);
        orvixConvAccumulate(fir->accumulator, spectrum, fir->filter);
        orvixConvOutput(fir->accumulator, buf + done, fir->overlap, fir->fft, scratch);
    }
    return kOrvixOk;
}
