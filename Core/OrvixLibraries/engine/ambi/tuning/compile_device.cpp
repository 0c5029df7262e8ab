// RDEV to DEVP.
#include <algorithm>
#include <cmath>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/tuning/biquad_remap.h"
#include "engine/ambi/tuning/compiler.h"
#include "engine/ambi/tuning/compiler_state.h"
#include "engine/ambi/tuning/device_chunks.h"
#include "engine/ambi/tuning/resample.h"

namespace {

// What both entry points need to know before a byte is written. Sharing it makes the size reported
// equal to the size compiled.
struct DevicePlan {
    AmbiDeviceContents raw;
    uint64_t eqBytes = 0;
    uint64_t totalBytes = 0;
};

// The validation comes first, since the steps after it take counts and rates from the RDEV. The
// pointers in `raw` refer to the RDEV itself, which must outlive the plan.
QorAmbiResult planDevice(const AmbiCompilerState& state, const void* rdev, DevicePlan* plan) {
    AMBI_RETURN_IF_FAILED(ambiTuningValidateRdev(rdev));
    AMBI_RETURN_IF_FAILED(ambiDeviceFindContents(rdev, true, &plan->raw));
    if (const AmbiEqChunk* eq = plan->raw.eq) {
        uint64_t tapCount = 0;
        if (eq->firTapCount != 0) {
            AMBI_RETURN_IF_FAILED(ambiCompilerPaddedLength(state, eq->sampleRate, eq->firTapCount, &tapCount));
        }
        // The taps are counted at the device rate, while the number of sections does not depend on
        // the rate.
        plan->eqBytes = ambiEqChunkBytes(*eq, tapCount);
    }
    const uint64_t ctcBytes = plan->raw.ctc != nullptr ? ambiCtcChunkBytes(*plan->raw.ctc) : 0;
    plan->totalBytes = sizeof(AmbiDeviceChunk) + plan->eqBytes + ctcBytes;
    return kAmbiOk;
}

// A count of 0 means no delay and stays 0 without asking for a resampled length.
QorAmbiResult moveCountRoundingUp(uint32_t rawRate, uint32_t deviceRate, uint32_t* samples) {
    return *samples != 0 ? ambiResampleLength(rawRate, *samples, deviceRate, samples) : kAmbiOk;
}

// Going from 48000 to 44100 Hz, 20 samples become 18.375 and so 18, and 5 become 4.59 and so 5.
QorAmbiResult moveCountToNearest(uint32_t rawRate, uint32_t deviceRate, uint32_t* samples) {
    const double moved = std::round(static_cast<double>(*samples) * deviceRate / rawRate);
    // Checked before the cast, because converting a double that does not fit into 32 bits is
    // undefined.
    if (moved > UINT32_MAX) {
        return kAmbiBadLength;
    }
    *samples = static_cast<uint32_t>(moved);
    return kAmbiOk;
}

QorAmbiResult moveSection(uint32_t rawRate, uint32_t deviceRate, AmbiSection& section) {
    // Worked out in double and narrowed at the end, where values too small for a normal float
    // become 0, as the chunk format requires.
    double c[] = {section.b0, section.b1, section.b2, section.a0, section.a1, section.a2};
    if (!ambiBiquadRemap(c, rawRate, deviceRate, nullptr)) {
        return kAmbiBadSection;
    }
    section = {ambiChunkFloat(c[0]), ambiChunkFloat(c[1]), ambiChunkFloat(c[2]),
               ambiChunkFloat(c[3]), ambiChunkFloat(c[4]), ambiChunkFloat(c[5])};
    return kAmbiOk;
}

/// What equaliser and canceller have in common: the header, the latency word and the sections.
template <typename Chunk>
QorAmbiResult compileCommon(uint32_t deviceRate, const Chunk& raw, const AmbiChunkFormat& format, uint64_t size,
                            Chunk& out) {
    // Refused before the rate is used as a divisor, here or by the callers afterwards.
    if (raw.sampleRate == 0) {
        return kAmbiBadSampleRate;
    }
    // Copies the fixed words, so those with no need of conversion carry over; the lines below
    // replace the rest. Callers must therefore adjust their own words after this call, not before.
    out = raw;
    out.size = static_cast<uint32_t>(size);
    out.tag = format.tag;
    out.version = format.version;
    out.sampleRate = deviceRate;
    auto* sections = ambiDataBehind<AmbiSection>(&out);
    std::copy_n(ambiDataBehind<AmbiSection>(&raw), ambiSectionCount(raw), sections);
    // At the same rate the sections stay bit for bit as they are, without a round trip through the
    // transform.
    if (raw.sampleRate == deviceRate) {
        return kAmbiOk;
    }
    AMBI_RETURN_IF_FAILED(moveCountRoundingUp(raw.sampleRate, deviceRate, &out.latency));
    for (size_t i = 0; i < ambiSectionCount(raw); ++i) {
        AMBI_RETURN_IF_FAILED(moveSection(raw.sampleRate, deviceRate, sections[i]));
    }
    return kAmbiOk;
}

// `size` is the planned size including the converted taps. The FIRs start right behind the
// sections, whose count is already in `out` by the time it is read.
QorAmbiResult ambiCompileGpeq(const AmbiCompilerState& state, const AmbiEqChunk& raw, uint64_t size, AmbiEqChunk& out) {
    AMBI_RETURN_IF_FAILED(compileCommon(state.deviceRate, raw, kAmbiGpeq, size, out));
    AMBI_RETURN_IF_FAILED(moveCountRoundingUp(raw.sampleRate, state.deviceRate, &out.delayLeft));
    AMBI_RETURN_IF_FAILED(moveCountRoundingUp(raw.sampleRate, state.deviceRate, &out.delayRight));
    if (raw.firTapCount == 0) {
        return kAmbiOk;
    }
    auto* firs = ambiDataBehind<float>(ambiDataBehind<AmbiSection>(&out), ambiSectionCount(out));
    return ambiCompilerMoveFirs(state, raw.sampleRate, 2, ambiEqFir(raw, 0), firs, &out.firTapCount);
}

QorAmbiResult ambiCompileCtc2(const AmbiCompilerState& state, const AmbiCtcChunk& raw, AmbiCtcChunk& out) {
    // Not the raw size word: that may cover trailing bytes for which the DEVP has no room.
    AMBI_RETURN_IF_FAILED(compileCommon(state.deviceRate, raw, kAmbiCtc2, ambiCtcChunkBytes(raw), out));
    AMBI_RETURN_IF_FAILED(moveCountToNearest(raw.sampleRate, state.deviceRate, &out.crossDelay));
    return moveCountToNearest(raw.sampleRate, state.deviceRate, &out.cancelDelay);
}

}  // namespace

// `size` is written only on success.
QorAmbiResult ambiTuningGetDeviceSize(const void* compiler, const void* rdev, uint64_t* size) {
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiCompilerCheckInput(compiler, rdev));
    DevicePlan plan;
    AMBI_RETURN_IF_FAILED(planDevice(ambiCompilerState(compiler), rdev, &plan));
    *size = plan.totalBytes;
    return kAmbiOk;
}

QorAmbiResult ambiTuningCompileDevice(const void* compiler, const void* rdev, void* out) {
    AMBI_RETURN_IF_FAILED(ambiCompilerCheckInput(compiler, rdev));
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(out));
    const AmbiCompilerState& state = ambiCompilerState(compiler);
    DevicePlan plan;
    // Planned before the output is cleared, so an RDEV that is refused leaves `out` untouched. A
    // failure further down can leave it partly filled.
    AMBI_RETURN_IF_FAILED(planDevice(state, rdev, &plan));
    AMBI_RETURN_IF_FAILED(ambiCompilerClearOutput(out, plan.totalBytes));

    auto* devp = static_cast<AmbiDeviceChunk*>(out);
    *devp = {static_cast<uint32_t>(plan.totalBytes), kAmbiDevp.tag, kAmbiDevp.version,
             static_cast<const AmbiDeviceChunk*>(rdev)->word3};
    if (plan.raw.eq != nullptr) {
        AMBI_RETURN_IF_FAILED(ambiCompileGpeq(state, *plan.raw.eq, plan.eqBytes, *ambiDataBehind<AmbiEqChunk>(devp)));
    }
    if (plan.raw.ctc == nullptr) {
        return kAmbiOk;
    }
    // The canceller follows the equaliser, or directly the device header when there is none, as
    // `eqBytes` is then 0.
    return ambiCompileCtc2(state, *plan.raw.ctc,
                           *ambiDataBehind<AmbiCtcChunk>(ambiDataBehind<std::byte>(devp), plan.eqBytes));
}
