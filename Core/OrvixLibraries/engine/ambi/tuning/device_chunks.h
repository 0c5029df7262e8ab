// The device tunings: raw RDEV (RGPQ, RCTC) and compiled DEVP (GPEQ, CTC2).
#pragma once

#include "engine/ambi/tuning/chunk.h"

/// A biquad section as chunks store it, not normalised.
struct AmbiSection {
    float b0, b1, b2, a0, a1, a2;
};
static_assert(sizeof(AmbiSection) == 24);

/// RDEV and DEVP. An equaliser chunk may follow, and then a canceller chunk.
struct AmbiDeviceChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t version;
    uint32_t word3;  ///< 0 to 2; carried, not read.
};
static_assert(sizeof(AmbiDeviceChunk) == 16);

/// RGPQ and GPEQ, the equaliser. The left and the right sections follow, then the left and the right FIR.
struct AmbiEqChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t version;
    uint32_t sampleRate;
    uint32_t latency;  ///< Samples, like the delays; only reported.
    uint32_t delayLeft;
    uint32_t delayRight;
    uint32_t sectionCountLeft;
    uint32_t sectionCountRight;
    uint32_t firTapCount;  ///< 0: no FIR.
};
static_assert(sizeof(AmbiEqChunk) == 40);

/// RCTC and CTC2, the crosstalk canceller. The sections follow in the order of the kAmbiCtc... indices.
struct AmbiCtcChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t version;
    uint32_t sampleRate;
    uint32_t crossDelay;  ///< Samples.
    uint32_t cancelDelay;
    uint32_t extraCount;
    uint32_t word7;    ///< Carried, not read.
    uint32_t latency;  ///< Samples; only reported.
};
static_assert(sizeof(AmbiCtcChunk) == 36);

constexpr uint32_t kAmbiCtcCrossPath = 0;   ///< A and B.
constexpr uint32_t kAmbiCtcDirectPath = 2;  ///< C and D.
constexpr uint32_t kAmbiCtcCancelPath = 4;  ///< E.
constexpr uint32_t kAmbiCtcExtras = 5;      ///< `extraCount` more sections of the direct path.
constexpr uint32_t kAmbiCtcPathSections = 2;

constexpr AmbiChunkFormat kAmbiRdev{ambiTag("RDEV"), 2, sizeof(AmbiDeviceChunk)};
constexpr AmbiChunkFormat kAmbiDevp{ambiTag("DEVP"), 2, sizeof(AmbiDeviceChunk)};
constexpr AmbiChunkFormat kAmbiRgpq{ambiTag("RGPQ"), 2, sizeof(AmbiEqChunk)};
constexpr AmbiChunkFormat kAmbiGpeq{ambiTag("GPEQ"), 2, sizeof(AmbiEqChunk)};
constexpr AmbiChunkFormat kAmbiRctc{ambiTag("RCTC"), 3, sizeof(AmbiCtcChunk)};
constexpr AmbiChunkFormat kAmbiCtc2{ambiTag("CTC2"), 7, sizeof(AmbiCtcChunk)};

constexpr uint64_t ambiSectionCount(const AmbiEqChunk& eq) {
    return uint64_t{eq.sectionCountLeft} + eq.sectionCountRight;
}
constexpr uint64_t ambiSectionCount(const AmbiCtcChunk& ctc) {
    return uint64_t{ctc.extraCount} + kAmbiCtcExtras;
}

/// Bytes of a chunk with the sections of `eq` and two FIRs of `tapCount` taps.
constexpr uint64_t ambiEqChunkBytes(const AmbiEqChunk& eq, uint64_t tapCount) {
    return sizeof(AmbiEqChunk) + ambiSectionCount(eq) * sizeof(AmbiSection) + 2 * tapCount * sizeof(float);
}

constexpr uint64_t ambiCtcChunkBytes(const AmbiCtcChunk& ctc) {
    return sizeof(AmbiCtcChunk) + ambiSectionCount(ctc) * sizeof(AmbiSection);
}

/// The sub-chunks of a device tuning; null where one is absent.
struct AmbiDeviceContents {
    const AmbiEqChunk* eq = nullptr;
    const AmbiCtcChunk* ctc = nullptr;
};

/// Finds the sub-chunks of an RDEV (`raw`) or a DEVP by their tags. Fails when one of them is shorter than its header
/// or leaves its parent, and checks nothing else. What lay before the faulty one is still found.
QorAmbiResult ambiDeviceFindContents(const void* device, bool raw, AmbiDeviceContents* contents);

/// The RCTC inside an RDEV, or null. It does not validate.
const AmbiCtcChunk* ambiRdevFindRctc(const void* rdev);

/// Section `index` of an RCTC or CTC2; null beyond its count or its size.
const AmbiSection* ambiCtcSection(const void* chunk, uint32_t index);

/// Section `index` of channel 0 (left) or 1 of an RGPQ or GPEQ; null beyond its count or its size.
const AmbiSection* ambiGpeqSection(const void* chunk, uint32_t channel, uint32_t index);

/// The FIR of channel 0 or 1 of a valid equaliser.
inline const float* ambiEqFir(const AmbiEqChunk& eq, size_t channel) {
    return ambiDataBehind<float>(ambiDataBehind<AmbiSection>(&eq), ambiSectionCount(eq)) + channel * eq.firTapCount;
}

// Validators. Each returns the code of the first fault that it finds and writes nothing.

QorAmbiResult ambiTuningValidateRdev(const void* rdev);
QorAmbiResult ambiTuningValidateRgpq(const void* rgpq);
QorAmbiResult ambiTuningValidateGpeq(const void* gpeq);
QorAmbiResult ambiTuningValidateRctc(const void* rctc);
QorAmbiResult ambiTuningValidateCtc2(const void* ctc2);
