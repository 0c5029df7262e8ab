/*
 * Recomputes each output tap as a weighted sum of the input taps around the same moment, with
 * weights read from the windowed-sinc table. The entry points check rates, lengths and pointers
 * before any tap is written; the call for one response is the batch call with a count of 1. The
 * batch is cut into passes, and inside a pass the responses share each weight, so a lookup is paid
 * once per input tap and not once per response.
 */
#include "engine/ambi/tuning/resample.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ambi/tuning/chunk.h"

namespace {

/// Responses that share one pass. They often lie a multiple of 4 KB apart, and more would crowd one cache set.
constexpr size_t kFirsPerPass = 8;

struct Resampling {
    const AmbiSincTable* table;
    double inRate;
    uint32_t inLength;
    double outRate;
    uint32_t outLength;
    size_t outStride;
};

void resamplePass(const Resampling& job, const float* in, float* out, size_t firCount) {
    // Going down, the kernel is stretched so that it also cuts off at the new Nyquist frequency.
    const double kernelRate = std::min(job.inRate, job.outRate);
    // A stretched kernel covers more input taps, so each must count less: from 96000 to 48000 Hz
    // twice as many fall under it and the gain is 0.5. Going up, it is 1.
    const double gain = kernelRate / job.inRate;
    const double halfWidth = job.table->length / (job.table->resolution * kernelRate);
    // Clamped before the conversion, because casting a negative double to an unsigned type is
    // undefined. Taps outside the response thereby count as zero.
    const auto inputIndex = [&](double index) {
        return static_cast<uint32_t>(std::clamp<double>(index, 0, job.inLength));
    };

    double time = 0;
    for (uint32_t n = 0; n < job.outLength; ++n) {
        const uint32_t first = inputIndex(std::floor((time - halfWidth) * job.inRate));
        const uint32_t end = inputIndex(std::ceil((time + halfWidth) * job.inRate));
        std::array<double, kFirsPerPass> sums{};
        for (uint32_t i = first; i < end; ++i) {
            const double weight = ambiSincLookup(job.table, (i / job.inRate - time) * kernelRate) * gain;
            for (size_t fir = 0; fir < firCount; ++fir) {
                sums[fir] += weight * in[fir * job.inLength + i];
            }
        }
        for (size_t fir = 0; fir < firCount; ++fir) {
            out[fir * job.outStride + n] = ambiChunkFloat(sums[fir]);
        }
        time += 1 / job.outRate;
    }
}

}  // namespace

QorAmbiResult ambiResampleLength(double inRate, uint32_t inLength, double outRate, uint32_t* outLength) {
    // Written as negations so that a NaN rate is refused too.
    if (!(inRate > 0) || !(outRate > 0)) {
        return kAmbiBadSampleRate;
    }
    // 100 taps from 44100 to 48000 Hz give 108.84, so 109. An empty input gives 0 and is refused
    // below.
    const double length = std::ceil(outRate / inRate * inLength);
    if (!(length >= 1 && length <= UINT32_MAX)) {
        return kAmbiBadLength;
    }
    if (outLength == nullptr) {
        return kAmbiNullPointer;
    }
    *outLength = static_cast<uint32_t>(length);
    return kAmbiOk;
}

QorAmbiResult ambiResampleFir(const AmbiSincTable* table, double inRate, uint32_t inLength, const float* in,
                              double outRate, uint32_t outLength, float* out) {
    return ambiResampleFirs(table, inRate, inLength, in, outRate, outLength, out, outLength, 1);
}

QorAmbiResult ambiResampleFirs(const AmbiSincTable* table, double inRate, uint32_t inLength, const float* in,
                               double outRate, uint32_t outLength, float* out, size_t outStride, size_t firCount) {
    if (!(inRate > 0)) {
        return kAmbiBadSampleRate;
    }
    if (inLength == 0) {
        return kAmbiBadLength;
    }
    if (in == nullptr) {
        return kAmbiNullPointer;
    }
    uint32_t expectedLength = 0;
    AMBI_RETURN_IF_FAILED(ambiResampleLength(inRate, inLength, outRate, &expectedLength));
    if (outLength != expectedLength) {
        return kAmbiBadLength;
    }
    if (out == nullptr || table == nullptr) {
        return kAmbiNullPointer;
    }
    if (in == out) {
        return kAmbiSameBuffer;
    }

    const Resampling job{table, inRate, inLength, outRate, outLength, outStride};
    // 20 responses go through in passes of 8, 8 and 4.
    for (size_t fir = 0; fir < firCount; fir += kFirsPerPass) {
        resamplePass(job, in + fir * inLength, out + fir * outStride, std::min(firCount - fir, kFirsPerPass));
    }
    return kAmbiOk;
}
