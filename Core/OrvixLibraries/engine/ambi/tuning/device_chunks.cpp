/*
 * Finds and checks the sub-chunks and biquad sections of a device tuning, raw or compiled. The
 * lookup goes by tag and size alone; the validators then check the header, the size and the floats
 * of what it finds. The section getters do their own bounds checks and return null instead of an
 * error code.
 */
#include "engine/ambi/tuning/device_chunks.h"

namespace {

constexpr uint32_t kMaxWord3 = 2;

/// Finds the sub-chunk at `offset` if it has this tag.
template <typename Child>
QorAmbiResult findOptional(const void* parent, uint64_t offset, uint32_t tag, const Child** child) {
    // An absent chunk is no error, and *child keeps the null it came with. A chunk that has the
    // tag but does not fit is one.
    if (!ambiChunkHasTagAt(parent, offset, tag)) {
        return kAmbiOk;
    }
    *child = ambiChunkChild<Child>(parent, offset);
    return *child != nullptr ? kAmbiOk : kAmbiBadChunkSize;
}

template <typename Chunk>
const AmbiSection* sectionWithin(const Chunk& chunk, uint64_t index) {
    // A canceller chunk must have 36 + 5 * 24 = 156 bytes before section 4 is covered.
    const bool covered = sizeof(Chunk) + (index + 1) * sizeof(AmbiSection) <= chunk.size;
    return covered ? ambiDataBehind<AmbiSection>(&chunk) + index : nullptr;
}

/// Everything behind the header, up to `usedBytes`, is floats.
template <typename Chunk>
QorAmbiResult validateBody(const Chunk& chunk, uint64_t usedBytes) {
    if (usedBytes > chunk.size) {
        return kAmbiBadChunkSize;
    }
    // usedBytes includes the header, so the subtraction cannot wrap. Bytes between usedBytes and
    // chunk.size are not looked at.
    return ambiCheckFloats(ambiDataBehind<float>(&chunk), (usedBytes - sizeof(Chunk)) / sizeof(float));
}

QorAmbiResult validateEq(const void* chunk, const AmbiChunkFormat& format) {
    AMBI_RETURN_IF_FAILED(ambiChunkCheckHeader(chunk, format));
    const auto& eq = *static_cast<const AmbiEqChunk*>(chunk);
    // Two sections a side and 16 taps use 40 + 4 * 24 + 2 * 16 * 4 = 264 bytes, of which 56 floats
    // are checked.
    return validateBody(eq, ambiEqChunkBytes(eq, eq.firTapCount));
}

QorAmbiResult validateCtc(const void* chunk, const AmbiChunkFormat& format) {
    AMBI_RETURN_IF_FAILED(ambiChunkCheckHeader(chunk, format));
    const auto& ctc = *static_cast<const AmbiCtcChunk*>(chunk);
    return validateBody(ctc, ambiCtcChunkBytes(ctc));
}

}  // namespace

QorAmbiResult ambiDeviceFindContents(const void* device, bool raw, AmbiDeviceContents* contents) {
    *contents = {};
    AMBI_RETURN_IF_FAILED(
        findOptional(device, sizeof(AmbiDeviceChunk), (raw ? kAmbiRgpq : kAmbiGpeq).tag, &contents->eq));
    // The canceller starts right behind the equaliser, or in its place when there is none. Behind
    // an equaliser of 264 bytes that is offset 16 + 264 = 280.
    const uint64_t ctcOffset = sizeof(AmbiDeviceChunk) + (contents->eq != nullptr ? contents->eq->size : 0);
    return findOptional(device, ctcOffset, (raw ? kAmbiRctc : kAmbiCtc2).tag, &contents->ctc);
}

const AmbiCtcChunk* ambiRdevFindRctc(const void* rdev) {
    AmbiDeviceContents contents;
    return ambiDeviceFindContents(rdev, true, &contents) == kAmbiOk ? contents.ctc : nullptr;
}

const AmbiSection* ambiCtcSection(const void* chunk, uint32_t index) {
    const auto* ctc = ambiChunkChild<AmbiCtcChunk>(chunk, 0);
    return ctc != nullptr && index < ambiSectionCount(*ctc) ? sectionWithin(*ctc, index) : nullptr;
}

const AmbiSection* ambiGpeqSection(const void* chunk, uint32_t channel, uint32_t index) {
    const auto* eq = ambiChunkChild<AmbiEqChunk>(chunk, 0);
    if (eq == nullptr || channel > 1 || index >= (channel == 0 ? eq->sectionCountLeft : eq->sectionCountRight)) {
        return nullptr;
    }
    // The right sections lie behind the left ones: with 3 on the left, right section 0 is entry 3.
    return sectionWithin(*eq, uint64_t{channel} * eq->sectionCountLeft + index);
}

QorAmbiResult ambiTuningValidateRdev(const void* rdev) {
    AMBI_RETURN_IF_FAILED(ambiChunkCheckHeader(rdev, kAmbiRdev));
    if (static_cast<const AmbiDeviceChunk*>(rdev)->word3 > kMaxWord3) {
        return kAmbiBadType;
    }
    AmbiDeviceContents contents;
    // The result is held back, because an equaliser can be found even when the lookup fails at the
    // canceller.
    const QorAmbiResult lookup = ambiDeviceFindContents(rdev, true, &contents);
    if (contents.eq != nullptr) {
        AMBI_RETURN_IF_FAILED(ambiTuningValidateRgpq(contents.eq));  // Its faults come before the canceller's size.
    }
    AMBI_RETURN_IF_FAILED(lookup);
    if (contents.ctc == nullptr) {
        return contents.eq != nullptr ? kAmbiOk : kAmbiEmptyDeviceTuning;
    }
    AMBI_RETURN_IF_FAILED(ambiTuningValidateRctc(contents.ctc));
    // The rates are compared only when both chunks are there.
    return contents.eq == nullptr || contents.eq->sampleRate == contents.ctc->sampleRate ? kAmbiOk : kAmbiBadSampleRate;
}

QorAmbiResult ambiTuningValidateRgpq(const void* rgpq) {
    return validateEq(rgpq, kAmbiRgpq);
}
QorAmbiResult ambiTuningValidateGpeq(const void* gpeq) {
    return validateEq(gpeq, kAmbiGpeq);
}
QorAmbiResult ambiTuningValidateRctc(const void* rctc) {
    return validateCtc(rctc, kAmbiRctc);
}
QorAmbiResult ambiTuningValidateCtc2(const void* ctc2) {
    return validateCtc(ctc2, kAmbiCtc2);
}
