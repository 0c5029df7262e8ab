/*
 * Finds the parts of a spatial tuning inside one block of memory and checks them before use. The
 * lookups work from sizes stored in the data, so each part is reached through the one before it:
 * the pan chunk through the size of the channel chunk, the second filter set through the size of
 * the first. The validators follow the same order, establishing that a part fits its container
 * before they read its floats, and stop at the first fault.
 */
#include "engine/ambi/tuning/spatial_chunks.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "engine/ambi/math/memory.h"

namespace {

constexpr uint32_t kMaxChannelCount = 999;
constexpr uint32_t kMaxTapCount = 999999;
constexpr uint32_t kMaxGroupCount = 100;
constexpr uint32_t kUpmixSpeakers[] = {kAmbiSpeakerCentre, kAmbiSpeakerFrontLeft, kAmbiSpeakerFrontRight};

struct Range {
    float lowest;
    float highest;

    /// A NaN lies in no range.
    bool holds(std::initializer_list<float> values) const {
        return std::all_of(values.begin(), values.end(), [this](float v) { return v >= lowest && v <= highest; });
    }
};

constexpr Range kLevels{-50, 50};
constexpr Range kFrequencies{20, 20000};
constexpr Range kTimes{0, 10000};
constexpr Range kFractions{0, 1};

QorAmbiResult validateFilterSetOf(const AmbiChannelChunk& channels, uint32_t setIndex) {
    const AmbiFilterSetBlock* block = ambiFindFilterSet(channels, setIndex);
    if (block == nullptr) {
        return kAmbiBadChunkSize;
    }
    return block->channelCount == channels.channelCount ? ambiTuningValidateFilterSet(block) : kAmbiOutOfRange;
}

QorAmbiResult validatePan(const AmbiPanChunk& pan) {
    if (pan.tag != kAmbiRpanTag) {
        return kAmbiBadType;
    }
    // The limit holds per group, so up to 4 * 100 speakers pass. Groups may be empty as long as
    // one is not.
    const uint32_t largestGroup = *std::max_element(std::begin(pan.groupCount), std::end(pan.groupCount));
    if (largestGroup == 0 || largestGroup > kMaxGroupCount) {
        return kAmbiBadCount;
    }
    // Serves as the size test: null means that the directions and codes would overrun the chunk.
    // It has to come before the directions are read.
    if (ambiSpeakerCodes(pan) == nullptr) {
        return kAmbiBadChunkSize;
    }
    return ambiCheckFloats(ambiDataBehind<float>(&pan), ambiSpeakerCount(pan) * sizeof(AmbiDirection) / sizeof(float));
}

bool hasUpmix(const AmbiChannelChunk& channels) {
    for (uint32_t set = 0; set < kAmbiFilterSetCount; ++set) {
        const AmbiFilterSetBlock* block = ambiFindFilterSet(channels, set);
        if (block != nullptr && block->upmixEnable != 0) {
            return true;
        }
    }
    return false;
}

bool startsWithUpmixSpeakers(const AmbiPanChunk& pan) {
    // The count is compared first, so that no more codes are read than exist. The codes must
    // already have been found to fit, which validatePan does.
    return ambiSpeakerCount(pan) >= std::size(kUpmixSpeakers) &&
           std::equal(std::begin(kUpmixSpeakers), std::end(kUpmixSpeakers), ambiSpeakerCodes(pan));
}

}  // namespace

const AmbiChannelChunk* ambiSpacChannels(const void* spac) {
    return ambiChunkChild<AmbiChannelChunk>(spac, sizeof(AmbiSpacChunk));
}

const AmbiPanChunk* ambiSpacPan(const void* spac) {
    const AmbiChannelChunk* channels = ambiSpacChannels(spac);
    return channels != nullptr ? ambiChunkChild<AmbiPanChunk>(spac, sizeof(AmbiSpacChunk) + channels->size) : nullptr;
}

bool ambiHasFilterSet(const AmbiChannelChunk& channels, uint32_t setIndex) {
    // A chunk shorter than its header may not contain the mask, so the size is tested before the
    // mask is read.
    return setIndex < kAmbiFilterSetCount && channels.size >= sizeof(channels) &&
           (channels.filterSetMask >> setIndex & 1) != 0;
}

const AmbiFilterSetBlock* ambiFindFilterSet(const AmbiChannelChunk& channels, uint32_t setIndex) {
    if (!ambiHasFilterSet(channels, setIndex)) {
        return nullptr;
    }
    const auto* first = ambiChunkChild<AmbiFilterSetBlock>(&channels, sizeof(channels));
    // Only sets that are present take up room. With mask 2, set 2 is the first block; with mask 3
    // it starts blockBytes after set 1.
    if (first == nullptr || setIndex == 0 || !ambiHasFilterSet(channels, 0)) {
        return first;
    }
    return ambiChunkChild<AmbiFilterSetBlock>(&channels, sizeof(channels) + first->blockBytes);
}

uint64_t ambiSpeakerCount(const AmbiPanChunk& pan) {
    // Summed in 64 bits, because four arbitrary 32-bit counts could wrap.
    return std::accumulate(std::begin(pan.groupCount), std::end(pan.groupCount), uint64_t{0});
}

const uint32_t* ambiSpeakerCodes(const AmbiPanChunk& pan) {
    const uint64_t count = ambiSpeakerCount(pan);
    if (count == 0 || ambiPanChunkBytes(count) > pan.size) {
        return nullptr;
    }
    // The codes lie behind all the directions: for 5 speakers they start at byte 24 + 5 * 12 = 84
    // and the chunk needs 104 bytes.
    return ambiDataBehind<uint32_t>(ambiDataBehind<AmbiDirection>(&pan), count);
}

QorAmbiResult ambiTuningValidateSpac(const void* spac) {
    AMBI_RETURN_IF_FAILED(ambiChunkCheckHeader(spac, kAmbiSpac));
    const AmbiChannelChunk* channels = ambiSpacChannels(spac);
    if (channels == nullptr) {
        return kAmbiBadChunkSize;
    }
    AMBI_RETURN_IF_FAILED(ambiTuningValidateChannels(channels, true));

    // The pan chunk is located by the channel chunk's size, hence only after that chunk has
    // passed.
    const AmbiPanChunk* pan = ambiSpacPan(spac);
    if (pan == nullptr) {
        return kAmbiBadChunkSize;
    }
    AMBI_RETURN_IF_FAILED(validatePan(*pan));
    if (hasUpmix(*channels) && !startsWithUpmixSpeakers(*pan)) {
        return kAmbiBadUpmixLayout;
    }
    // Each channel needs its own direction and code. As the pan chunk admits at most 400 speakers,
    // that also bounds the channels of a raw tuning.
    return ambiSpeakerCount(*pan) == channels->channelCount ? kAmbiOk : kAmbiOutOfRange;
}

QorAmbiResult ambiTuningValidateChannels(const void* channels, bool raw) {
    AMBI_RETURN_IF_FAILED(ambiChunkCheckHeader(channels, raw ? kAmbiRchn : kAmbiChan));
    const auto& chunk = *static_cast<const AmbiChannelChunk*>(channels);
    if (chunk.sampleRate < kAmbiMinSampleRate || chunk.sampleRate > kAmbiMaxSampleRate) {
        return kAmbiBadSampleRate;
    }
    if (chunk.channelCount == 0 || chunk.channelCount > kMaxChannelCount) {
        return kAmbiOutOfRange;
    }
    // A chunk with neither filter set is refused; mask bits above the first two are ignored.
    bool anySet = false;
    for (uint32_t set = 0; set < kAmbiFilterSetCount; ++set) {
        if (ambiHasFilterSet(chunk, set)) {
            AMBI_RETURN_IF_FAILED(validateFilterSetOf(chunk, set));
            anySet = true;
        }
    }
    return anySet ? kAmbiOk : kAmbiBadType;
}

QorAmbiResult ambiTuningValidateFilterSet(const AmbiFilterSetBlock* block) {
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(block, alignof(AmbiFilterSetBlock)));
    if (ambiChunkSize(block) < sizeof(AmbiFilterSetBlock)) {
        return kAmbiBadChunkSize;
    }
    if (block->tapCount == 0 || block->tapCount > kMaxTapCount) {
        return kAmbiOutOfRange;
    }
    // The upmix values and the room are checked only when enabled, so a disabled part may hold
    // anything.
    if (block->upmixEnable != 0 && !kFractions.holds({block->centreGain, block->mix})) {
        return kAmbiOutOfRange;
    }
    if (block->roomEnable != 0) {
        AMBI_RETURN_IF_FAILED(ambiTuningValidateRoom(&block->room));
    }
    // Reckoned in 64 bits: 999 channels of 999999 taps need about 8 GB, more than blockBytes can
    // express, and are refused here. The float checks below rely on this one.
    if (ambiFilterSetBytes(block->channelCount, block->tapCount) > block->blockBytes) {
        return kAmbiBadChunkSize;
    }
    const size_t filterCount = 2 * size_t{block->channelCount};
    // The filters lie back to back, so one run covers them all: 2 channels of 1024 taps make 4
    // filters and 4096 floats.
    AMBI_RETURN_IF_FAILED(ambiCheckFloats(ambiEarFilter(*block, 0), filterCount * block->tapCount));
    return ambiCheckFloats(ambiSendGains(*block), filterCount);
}

QorAmbiResult ambiTuningValidateRoom(const AmbiReverbWords* room) {
    if (room == nullptr) {
        return kAmbiNullPointer;
    }
    if (!kLevels.holds({room->lowLevel, room->midLevel, room->highLevel}) ||
        !kFrequencies.holds({room->crossoverA, room->crossoverB, room->lowCorner, room->highCorner}) ||
        !kTimes.holds({room->lowDecay, room->midDecay, room->highDecay, room->preDelay}) ||
        !kFractions.holds({room->delayScale})) {
        return kAmbiBadRoomWord;
    }
    // The line count has a code of its own: 0 and 8 pass, 6 does not. It is tested before the side
    // cutoff, so it is reported first if both are wrong.
    if (!ambiIsLineCount(room->lineCount)) {
        return kAmbiBadLineCount;
    }
    return kFrequencies.holds({room->sideCutoff}) ? kAmbiOk : kAmbiBadRoomWord;
}
