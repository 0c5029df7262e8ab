/*
 * Works out a filter that inverts the magnitude response of the crosstalk canceller for a signal
 * equal on both channels, and applies it to the centre speaker's two ear filters in a raw SPAC.
 * ambiEqFoldBuildResponse runs impulses through the sections of the RCTC, sums the paths and
 * inverts the sum as a minimum-phase filter of 1024 taps. Its two stages use the same workspace in
 * turn, and the response buffer carries the data between them. The replace and convolve calls take
 * one such response per ear and change the SPAC in place.
 */
#include "engine/ambi/tuning/eq_fold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/ambi/dsp/fft.h"
#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/tuning/sections.h"
#include "engine/ambi/tuning/spatial_chunks.h"

namespace {

constexpr int32_t kFftOrder = 10;
constexpr size_t kLength = kAmbiEqFoldLength;
constexpr size_t kHalf = kLength / 2;
static_assert(kLength == 1U << kFftOrder);

/// The inverse lifts no frequency by more than 100 dB over another.
constexpr float kMagnitudeFloor = 1e-5F;
constexpr uint32_t kFoldedSetIndex = 1;

/// The workspace while the canceller's response is worked out.
struct PathWorkspace {
    float cross[kLength];
    float direct[kLength];
    float cancel[kLength];
};
static_assert(sizeof(PathWorkspace) <= kAmbiEqFoldWorkspaceBytes);

/// The workspace while that response is inverted; the plan's tables follow.
struct InverseWorkspace {
    // Overlays PathWorkspace in the same memory, so the impulse response has to be complete in the
    // caller's buffer before this is used.
    float spectrum[kLength];
    float magnitude[kHalf + 1];
    AmbiFftPlan plan;
};
// 1024 + 513 floats take 6148 bytes, and the plan's alignment moves it to 6176.
static_assert(offsetof(InverseWorkspace, plan) == 6176);
static_assert(offsetof(InverseWorkspace, plan) + ambiFftPlanBytes(kFftOrder) <= kAmbiEqFoldWorkspaceBytes);

void setToImpulse(float* signal) {
    QorAmbiMathZero32f(signal, kLength);
    signal[0] = 1;
}

/// Keeps the validators from refusing a tuning over a tail that has decayed into the subnormal range.
void flushSubnormals(float* taps, size_t count) {
    std::transform(taps, taps + count, taps, ambiChunkFloat);
}

QorAmbiResult ambiEqFoldRunSection(const AmbiSection* section, float* signal) {
    AmbiBiquad biquad;
    AMBI_RETURN_IF_FAILED(ambiLoadSections(section, 1, &biquad));
    ambiBiquadProcess(&biquad, kLength, signal);
    return kAmbiOk;
}

QorAmbiResult runSections(const AmbiCtcChunk& rctc, uint32_t first, uint32_t count, float* signal) {
    for (uint32_t k = 0; k < count; ++k) {
        // Works in place, so each section filters the output of the one before. The chunk is
        // validated before this, which keeps ambiCtcSection from returning null.
        AMBI_RETURN_IF_FAILED(ambiEqFoldRunSection(ambiCtcSection(&rctc, first + k), signal));
    }
    return kAmbiOk;
}

void ambiEqFoldDelay(float* signal, uint32_t delay) {
    // A delay of 1024 or more leaves silence: std::shift_right then moves nothing, and the zeroing
    // covers the whole signal. With a delay of 3, sample 0 moves to 3, and samples 0 to 2 need
    // clearing because the shift leaves old values there.
    const size_t shift = std::min<size_t>(delay, kLength);
    std::shift_right(signal, signal + kLength, static_cast<ptrdiff_t>(shift));
    QorAmbiMathZero32f(signal, shift);
}

/// What the canceller makes of an impulse on both channels.
QorAmbiResult ambiEqFoldImpulseResponse(float* response, const AmbiCtcChunk& rctc, PathWorkspace& paths) {
    setToImpulse(paths.cross);
    AMBI_RETURN_IF_FAILED(runSections(rctc, kAmbiCtcCrossPath, kAmbiCtcPathSections, paths.cross));
    ambiEqFoldDelay(paths.cross, rctc.crossDelay);

    setToImpulse(paths.direct);
    AMBI_RETURN_IF_FAILED(runSections(rctc, kAmbiCtcDirectPath, kAmbiCtcPathSections, paths.direct));
    AMBI_RETURN_IF_FAILED(runSections(rctc, kAmbiCtcExtras, rctc.extraCount, paths.direct));

    // The cancel path branches off behind the extra sections, so this copy must wait until direct
    // is finished.
    QorAmbiMathCopy32f(paths.direct, paths.cancel, kLength);
    AMBI_RETURN_IF_FAILED(runSections(rctc, kAmbiCtcCancelPath, 1, paths.cancel));
    ambiEqFoldDelay(paths.cancel, rctc.cancelDelay);

    // The result is direct + cross - cancel, with response as the running sum.
    QorAmbiMathAdd32f(paths.direct, paths.cross, response, kLength);
    return QorAmbiMathSub32f(response, paths.cancel, response, kLength);
}

/// Bins 0 to kHalf of a packed spectrum; returns the largest.
float measureMagnitudes(const float* spectrum, float* magnitude) {
    // Bins 0 and 512 are real and take one entry each. Bin 3 has its real part at index 3 and its
    // imaginary part at 512 + 3 = 515.
    magnitude[0] = std::abs(spectrum[0]);
    magnitude[kHalf] = std::abs(spectrum[kHalf]);
    for (size_t k = 1; k < kHalf; ++k) {
        magnitude[k] = std::hypot(spectrum[k], spectrum[kHalf + k]);
    }
    return *std::max_element(magnitude, magnitude + kHalf + 1);
}

/// The phase is left at zero: it gives the odd part of the cepstrum, which folding the cepstrum cancels.
void writeLogMagnitudes(const float* magnitude, float floor, float* spectrum) {
    for (size_t k = 0; k <= kHalf; ++k) {
        spectrum[k] = std::log(std::max(magnitude[k], floor));
    }
    QorAmbiMathZero32f(spectrum + kHalf + 1, kHalf - 1);
}

/// A cepstrum that is zero at negative times belongs to a minimum-phase filter.
void foldCepstrum(float* cepstrum) {
    for (size_t k = 1; k < kHalf; ++k) {
        // Index 1024 - k stands for time -k, so entry 1021 is added to entry 3 and cleared.
        // Entries 0 and 512 are their own mirror images and stay as they are.
        cepstrum[k] += cepstrum[kLength - k];
        cepstrum[kLength - k] = 0;
    }
}

/// Y to 1 / exp(Y).
void invertLogSpectrum(float* spectrum) {
    spectrum[0] = std::exp(-spectrum[0]);
    spectrum[kHalf] = std::exp(-spectrum[kHalf]);
    for (size_t k = 1; k < kHalf; ++k) {
        // The bin holds a log magnitude a and a phase b, and 1 / exp(a + ib) is exp(-a) * (cos b -
        // i sin b). For a = 0 and b = pi / 2 that is -i.
        const float magnitude = std::exp(spectrum[k]);
        const float phase = spectrum[kHalf + k];
        spectrum[k] = std::cos(phase) / magnitude;
        spectrum[kHalf + k] = -std::sin(phase) / magnitude;
    }
}

/// The homomorphic method of Oppenheim and Schafer. A silent response stays as it is.
QorAmbiResult ambiEqFoldInvertMinimumPhase(float* response, InverseWorkspace& work) {
    AMBI_RETURN_IF_FAILED(ambiFftInit(kFftOrder, &work.plan));
    ambiFftForward(&work.plan, response, work.spectrum);
    const float peak = measureMagnitudes(work.spectrum, work.magnitude);
    // With a peak of 0 the floor would be 0 too, and the logarithm minus infinity.
    if (peak == 0) {
        return kAmbiOk;
    }
    // With a peak of 2, bins below 0.00002 are raised to that value, so the inverse lies between
    // 0.5 and 50000.
    writeLogMagnitudes(work.magnitude, peak * kMagnitudeFloor, work.spectrum);
    // From here until the last inverse transform, response holds the cepstrum.
    ambiFftInverse(&work.plan, work.spectrum, response);
    foldCepstrum(response);
    ambiFftForward(&work.plan, response, work.spectrum);
    invertLogSpectrum(work.spectrum);
    return ambiFftInverse(&work.plan, work.spectrum, response);
}

void replaceFilter(std::span<float> filter, std::span<const float> response) {
    // A response longer than the filter is cut, and a longer filter gets zeros behind the
    // response.
    const size_t count = std::min(filter.size(), response.size());
    QorAmbiMathCopy32f(response.data(), filter.data(), count);
    QorAmbiMathZero32f(filter.data() + count, filter.size() - count);
}

/// Only the first kLength samples of either count.
void convolveFilter(std::span<float> filter, std::span<const float> response) {
    std::array<float, kLength> before;
    const size_t tapCount = std::min(filter.size(), kLength);
    QorAmbiMathCopy32f(filter.data(), before.data(), tapCount);
    QorAmbiMathZero32f(filter.data(), filter.size());
    for (size_t m = 0; m < std::min(response.size(), tapCount); ++m) {
        // Adds the old filter, scaled by response[m] and shifted by m. Old taps 1, 2 and a
        // response of 3, 4 give 3, 6 after m = 0 and 3, 10 after m = 1; the 8 that would follow
        // falls off the end.
        QorAmbiMathMulAddScalarInPlace32f(before.data(), response[m], &filter[m],
                                          std::min(tapCount, filter.size() - m));
    }
    flushSubnormals(filter.data(), filter.size());
}

QorAmbiResult findCentreChannel(void* spac, AmbiFilterSetBlock** block, size_t* channel) {
    const AmbiPanChunk* pan = ambiSpacPan(spac);
    if (pan == nullptr) {
        return kAmbiBadChunkSize;
    }
    const AmbiChannelChunk& channels = *ambiSpacChannels(spac);
    const uint64_t speakerCount = ambiSpeakerCount(*pan);
    if (!ambiHasFilterSet(channels, kFoldedSetIndex) || speakerCount == 0) {
        return kAmbiNullPointer;
    }
    const uint32_t* codes = ambiSpeakerCodes(*pan);
    const AmbiFilterSetBlock* found = ambiFindFilterSet(channels, kFoldedSetIndex);
    if (codes == nullptr || found == nullptr) {
        return kAmbiBadChunkSize;
    }
    *channel = std::find(codes, codes + speakerCount, kAmbiSpeakerCentre) - codes;
    if (*channel == speakerCount) {
        return kAmbiNullPointer;
    }
    // The position in the speaker list serves as the channel index, which holds only when the
    // counts agree.
    if (speakerCount != found->channelCount || speakerCount != channels.channelCount) {
        return kAmbiOutOfRange;
    }
    *block = const_cast<AmbiFilterSetBlock*>(found);
    return ambiFilterSetBytes(speakerCount, found->tapCount) <= found->blockBytes ? kAmbiOk : kAmbiBadChunkSize;
}

QorAmbiResult changeCentreFilters(void* spac, uint32_t length, std::array<const float*, 2> responses,
                                  void (*change)(std::span<float> filter, std::span<const float> response)) {
    if (spac == nullptr || (responses[0] == nullptr && responses[1] == nullptr)) {
        return kAmbiNullPointer;
    }
    AmbiFilterSetBlock* block = nullptr;
    size_t channel = 0;
    AMBI_RETURN_IF_FAILED(findCentreChannel(spac, &block, &channel));
    for (size_t ear = 0; ear < responses.size(); ++ear) {
        // A null response leaves that ear's filter unchanged. The ears alternate, so channel 2 has
        // filters 4 and 5.
        if (responses[ear] != nullptr) {
            change({ambiEarFilter(*block, 2 * channel + ear), block->tapCount}, {responses[ear], length});
        }
    }
    return kAmbiOk;
}

}  // namespace

QorAmbiResult ambiTuningFindCrosstalkChunk(const void* rdev, const uint32_t** rctc) {
    if (rdev == nullptr || rctc == nullptr) {
        return kAmbiNullPointer;
    }
    // Starts out null, so *rctc is defined even when the lookup fails. An RDEV without a canceller
    // gives null and success.
    AmbiDeviceContents contents;
    const QorAmbiResult result = ambiDeviceFindContents(rdev, true, &contents);
    *rctc = reinterpret_cast<const uint32_t*>(contents.ctc);
    return result;
}

QorAmbiResult ambiEqFoldGetWorkspaceSize(size_t* bytes) {
    if (bytes == nullptr) {
        return kAmbiNullPointer;
    }
    *bytes = kAmbiEqFoldWorkspaceBytes;
    return kAmbiOk;
}

QorAmbiResult ambiEqFoldBuildResponse(float* response, const void* rctc, void* workspace) {
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(response));
    if (rctc == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(workspace));
    AMBI_RETURN_IF_FAILED(ambiTuningValidateRctc(rctc));

    AMBI_RETURN_IF_FAILED(ambiEqFoldImpulseResponse(response, *static_cast<const AmbiCtcChunk*>(rctc),
                                                    *static_cast<PathWorkspace*>(workspace)));
    AMBI_RETURN_IF_FAILED(ambiEqFoldInvertMinimumPhase(response, *static_cast<InverseWorkspace*>(workspace)));
    // Has to come before the float check, which would otherwise see the subnormal tail. When that
    // check fails, response has already been written.
    flushSubnormals(response, kLength);
    return ambiCheckFloats(response, kLength);
}

// Discards the old taps, so repeating the call changes nothing more.
QorAmbiResult ambiEqFoldReplace(void* spac, uint32_t length, const float* left, const float* right) {
    return changeCentreFilters(spac, length, {left, right}, replaceFilter);
}

// Builds on the present taps, so a second call applies the response a second time.
QorAmbiResult ambiEqFoldConvolve(void* spac, uint32_t length, const float* left, const float* right) {
    return changeCentreFilters(spac, length, {left, right}, convolveFilter);
}
