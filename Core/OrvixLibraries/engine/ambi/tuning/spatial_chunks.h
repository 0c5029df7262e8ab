// The spatial tunings: raw SPAC (an RCHN followed by an RPAN) and compiled CHAN.
#pragma once

#include "engine/ambi/tuning/chunk.h"

struct AmbiSpacChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t version;
};
static_assert(sizeof(AmbiSpacChunk) == 12);

/// RCHN and CHAN. One AmbiFilterSetBlock follows for each bit of the mask, lowest first.
struct AmbiChannelChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t version;
    uint32_t sampleRate;
    uint32_t channelCount;
    uint32_t filterSetMask;  ///< Bit 0: set 1; bit 1: set 2.
};
static_assert(sizeof(AmbiChannelChunk) == 24);

/// The room of a filter set. Levels are in dB, frequencies in Hz, times in ms; a decay is the time to -60 dB.
struct AmbiReverbWords {
    float lowLevel;  ///< Input level below the lower crossover.
    float crossoverA;
    float midLevel;
    float crossoverB;
    float highLevel;  ///< Input level above the higher crossover.
    float lowDecay;
    float lowCorner;
    float midDecay;
    float highCorner;
    float highDecay;
    uint32_t lineCount;  ///< 4, 8 or 16; 0 chooses by the longest decay.
    float preDelay;
    float delayScale;  ///< Factor on the line lengths; 0 derives it from the longest decay.
    float sideCutoff;  ///< High-pass on the difference of the two outputs.
};
static_assert(sizeof(AmbiReverbWords) == 56);

/// Floats follow, each group in (left, right) pairs per channel: the ear filters of `tapCount` taps, the reverb send
/// gains, and fold-down gains that are carried but not read.
struct AmbiFilterSetBlock {
    uint32_t blockBytes;
    uint32_t tapCount;
    uint32_t channelCount;
    float latencyMs;
    uint32_t roomEnable;
    AmbiReverbWords room;
    float word19;  ///< Carried, not read.
    float centreGain;
    float mix;
    uint32_t upmixEnable;
    float word23;  ///< Carried, not read.
};
static_assert(sizeof(AmbiFilterSetBlock) == 96);
static_assert(offsetof(AmbiFilterSetBlock, room) == 20);
static_assert(offsetof(AmbiFilterSetBlock, centreGain) == 80);

/// Where a speaker stands: x points right, y up and z backwards.
struct AmbiDirection {
    float x, y, z;
};

/// RPAN. One AmbiDirection per channel follows, then one u32 speaker code per channel.
struct AmbiPanChunk {
    uint32_t size;
    uint32_t tag;
    uint32_t groupCount[4];
};
static_assert(sizeof(AmbiPanChunk) == 24);

constexpr AmbiChunkFormat kAmbiSpac{ambiTag("SPAC"), 2, sizeof(AmbiSpacChunk)};
constexpr AmbiChunkFormat kAmbiRchn{ambiTag("RCHN"), 2, sizeof(AmbiChannelChunk)};
constexpr AmbiChunkFormat kAmbiChan{ambiTag("CHAN"), 1, sizeof(AmbiChannelChunk)};
constexpr uint32_t kAmbiRpanTag = ambiTag("RPAN");

constexpr uint32_t kAmbiMinSampleRate = 24000;
constexpr uint32_t kAmbiMaxSampleRate = 192000;

/// Filter sets are numbered 1 and 2, and indexed 0 and 1.
constexpr uint32_t kAmbiFilterSetCount = 2;

/// A speaker code has its kind in the top byte and an index below it.
constexpr uint32_t kAmbiSpeakerKindShift = 24;
constexpr uint32_t kAmbiSpeakerCentre = 1;
constexpr uint32_t kAmbiSpeakerFrontLeft = 2;
constexpr uint32_t kAmbiSpeakerFrontRight = 3;
constexpr uint32_t kAmbiSpeakerLowFrequency = 0x2000001;

constexpr uint64_t ambiFilterSetBytes(uint64_t channelCount, uint64_t tapCount) {
    return sizeof(AmbiFilterSetBlock) + 2 * channelCount * (tapCount + 2) * sizeof(float);
}

constexpr uint64_t ambiPanChunkBytes(uint64_t channelCount) {
    return sizeof(AmbiPanChunk) + channelCount * (sizeof(AmbiDirection) + sizeof(uint32_t));
}

constexpr bool ambiIsLineCount(uint32_t lines) {
    return lines == 0 || lines == 4 || lines == 8 || lines == 16;
}

// Lookups. Each answers null for what is absent or does not lie inside its parent, and checks nothing else.

const AmbiChannelChunk* ambiSpacChannels(const void* spac);
const AmbiPanChunk* ambiSpacPan(const void* spac);
const AmbiFilterSetBlock* ambiFindFilterSet(const AmbiChannelChunk& channels, uint32_t setIndex);
const uint32_t* ambiSpeakerCodes(const AmbiPanChunk& pan);

bool ambiHasFilterSet(const AmbiChannelChunk& channels, uint32_t setIndex);
uint64_t ambiSpeakerCount(const AmbiPanChunk& pan);

/// Of a valid block: filter 2c is the left-ear and 2c + 1 the right-ear response of channel c.
inline const float* ambiEarFilter(const AmbiFilterSetBlock& block, size_t filter) {
    return ambiDataBehind<float>(&block) + filter * block.tapCount;
}

inline float* ambiEarFilter(AmbiFilterSetBlock& block, size_t filter) {
    return ambiDataBehind<float>(&block) + filter * block.tapCount;
}

inline const float* ambiSendGains(const AmbiFilterSetBlock& block) {
    return ambiEarFilter(block, 2 * size_t{block.channelCount});
}
inline float* ambiSendGains(AmbiFilterSetBlock& block) {
    return ambiEarFilter(block, 2 * size_t{block.channelCount});
}

// Validators. Each returns the code of the first fault that it finds and writes nothing.

QorAmbiResult ambiTuningValidateSpac(const void* spac);

/// An RCHN when `raw`, else a CHAN.
QorAmbiResult ambiTuningValidateChannels(const void* channels, bool raw);

QorAmbiResult ambiTuningValidateFilterSet(const AmbiFilterSetBlock* block);
QorAmbiResult ambiTuningValidateRoom(const AmbiReverbWords* room);
