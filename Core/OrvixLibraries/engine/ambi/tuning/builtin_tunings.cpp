/*
 * Builds eight complete tunings in static storage from a few speaker tables, room models and
 * header words, and holds a constant device tuning besides. On the first request, each tuning gets
 * its headers, then ear filters modelled for the left ear and mirrored to the right, then the
 * gains, directions and codes of its speakers. The results are laid out as raw chunks, so they can
 * be read by offset like tunings that come from elsewhere.
 */
#include "engine/ambi/tuning/builtin_tunings.h"

#include <algorithm>

#include "engine/ambi/tuning/head_model.h"

namespace {

struct GainPair {
    float left, right;
};

/// A SPAC with one filter set.
template <size_t kChannels>
struct Tuning {
    // The members are the bytes of the chunk in their order, so moving or inserting one changes
    // the format and not just this type.
    AmbiSpacChunk spac;
    AmbiChannelChunk channels;
    AmbiFilterSetBlock block;
    float earFilters[kChannels][2][kAmbiModelTaps];
    std::array<GainPair, kChannels> sendGains;
    std::array<GainPair, kChannels> foldDownGains;
    AmbiPanChunk pan;
    AmbiDirection directions[kChannels];
    uint32_t speakerCodes[kChannels];
};

using StereoTuning = Tuning<3>;
using SurroundTuning = Tuning<10>;
// Three channels against ten: each further channel adds (82396 - 24828) / 7 = 8224 bytes of
// filters, gains, direction and code.
static_assert(sizeof(StereoTuning) == kAmbiStereoTuningBytes);
static_assert(sizeof(SurroundTuning) == kAmbiSurroundTuningBytes);

// One row of a layout. `send` is used with a room; `foldDown` goes into the tuning in any case,
// and takes the place of `send` without a room.
struct Speaker {
    uint32_t code;
    AmbiDirection direction;
    GainPair send;
    GainPair foldDown;
};

// Level constants are amplitude factors, 10^(dB / 20): -10 dB is 10^-0.5 = 0.3162. The one for -3
// dB is the square root of one half, which splits a signal over two ears at equal power.
constexpr float kCos30 = 0.8660254F;
constexpr float kMinus3Db = 0.70710677F;
constexpr float kMinus10Db = 0.31622776F;
constexpr float kMinus13Db = 0.22387211F;
constexpr float kMinus15Db = 0.17782794F;
constexpr float kSurroundSend = 0.315853F;

/// A centre speaker and a pair whose right member stands at (x, 0, z).
constexpr std::array<Speaker, 3> stereoSpeakers(float x, float z) {
    // The order centre, left, right is the one in which the upmix fills its three buffers. Ahead
    // is -z and right is +x.
    return {{
        {kAmbiSpeakerCentre, {0, 0, -1}, {kMinus15Db, kMinus15Db}, {kMinus3Db, kMinus3Db}},
        {kAmbiSpeakerFrontLeft, {-x, 0, z}, {kMinus10Db, 0}, {1, 0}},
        {kAmbiSpeakerFrontRight, {x, 0, z}, {0, kMinus10Db}, {0, 1}},
    }};
}

// An angle from straight ahead gives x = sin and z = -cos: 30 degrees is (0.5, -0.866), and 60
// degrees swaps the two magnitudes.
constexpr auto kFrontSpeakers = stereoSpeakers(0.5F, -kCos30);
constexpr auto kWideSpeakers = stereoSpeakers(kCos30, -0.5F);

// Both members of a pair must have the same z and exactly opposite x, down to the last bit,
// because `writeEarFilters` finds mirror images by comparing for equality. A z of -0.0F does no
// harm there, as it compares equal to 0.
constexpr std::array<Speaker, 10> kSurroundSpeakers = {{
    {kAmbiSpeakerCentre, {0, 0, -1}, {kMinus13Db, kMinus13Db}, {kMinus3Db, kMinus3Db}},
    kFrontSpeakers[1],
    kFrontSpeakers[2],
    {4, {-kCos30, 0, 0.50000006F}, {kMinus10Db, 0}, {kMinus3Db, 0}},  // 120 degrees
    {5, {kCos30, 0, 0.50000006F}, {0, kSurroundSend}, {0, kMinus3Db}},
    {7, {-0.50000006F, 0, kCos30}, {kSurroundSend, 0}, {kMinus3Db, 0}},  // 150 degrees
    {8, {0.50000006F, 0, kCos30}, {0, kSurroundSend}, {0, kMinus3Db}},
    {9, {-1, 0, -0.0F}, {kSurroundSend, 0}, {kMinus3Db, 0}},  // 90 degrees
    {10, {1, 0, -0.0F}, {0, kSurroundSend}, {0, kMinus3Db}},
    {kAmbiSpeakerLowFrequency, {0, 0, -0.0F}, {0, 0}, {0, 0}},
}};

// Speaker, side walls, front wall, back wall, floor, ceiling; reflectivity. Every reflection arrives before the reverb.
constexpr AmbiRoomModel kEntertainmentRoom{2.0, 2.6, 2.9, 2.45, 1.15, 1.5, 0.33};
constexpr AmbiRoomModel kGameRoom{1.1, 1.7, 1.45, 2.0, 1.2, 1.35, 0.2};
constexpr AmbiRoomModel kSportsRoom{2.3, 3.0, 3.15, 2.85, 1.6, 3.1, 0.48};
constexpr AmbiRoomModel kNoRoom{.speakerDistance = 1};

constexpr AmbiReverbWords kReverbWords{
    .lowLevel = -12.6F,
    .crossoverA = 50,
    .midLevel = -6.6F,
    .crossoverB = 12375,
    .highLevel = -9.5F,
    .lowDecay = 481,
    .lowCorner = 250,
    .midDecay = 349.7F,
    .highCorner = 1250,
    .highDecay = 229.9F,
    .lineCount = 4,
    .preDelay = 18.75F,
    .delayScale = 0.44F,
    .sideCutoff = 400,
};
// At 48000 Hz this is 0.8333333 * 48 = 40 samples.
constexpr float kLatencyMs = 0.8333333F;  ///< kAmbiModelOnset samples.

// A mask with one bit per filter set; each tuning here carries a single set.
constexpr uint32_t kFilterSet1 = 1U << 0;
constexpr uint32_t kFilterSet2 = 1U << 1;

/// The words in which the filter sets of the tunings differ.
constexpr AmbiFilterSetBlock stereoWords(float word23) {
    // Fields not named here are zero until `writeHeaders` fills in the sizes, the latency and the
    // reverb words.
    return {
        .roomEnable = 1, .word19 = 0.81649655F, .centreGain = 0.3F, .mix = 0.7F, .upmixEnable = 1, .word23 = word23};
}

constexpr AmbiFilterSetBlock surroundWords(uint32_t roomEnable, float word23) {
    return {
        .roomEnable = roomEnable, .word19 = 0.57735026F, .centreGain = 0, .mix = 1, .upmixEnable = 0, .word23 = word23};
}

template <size_t kChannels>
void writeHeaders(Tuning<kChannels>& tuning, uint32_t filterSetMask, const AmbiFilterSetBlock& words) {
    constexpr auto kBlockBytes = static_cast<uint32_t>(ambiFilterSetBytes(kChannels, kAmbiModelTaps));
    tuning.spac = {sizeof(tuning), kAmbiSpac.tag, kAmbiSpac.version};
    // The channel chunk's size takes in the filter set block behind it. The pan chunk follows as a
    // chunk of its own.
    tuning.channels = {sizeof(AmbiChannelChunk) + kBlockBytes,
                       kAmbiRchn.tag,
                       kAmbiRchn.version,
                       kAmbiModelRate,
                       kChannels,
                       filterSetMask};
    // The whole block is assigned first; done later, it would wipe the words set below.
    tuning.block = words;
    tuning.block.blockBytes = kBlockBytes;
    tuning.block.tapCount = kAmbiModelTaps;
    tuning.block.channelCount = kChannels;
    tuning.block.latencyMs = kLatencyMs;
    tuning.block.room = kReverbWords;
    // This also zeroes the group counts, so `build` may count speakers only after the headers are
    // written.
    tuning.pan = {static_cast<uint32_t>(ambiPanChunkBytes(kChannels)), kAmbiRpanTag};
}

/// Every layout is symmetric, so a speaker's left-ear response is also the right-ear response of its mirror image.
template <size_t kChannels>
void writeEarFilters(Tuning<kChannels>& tuning, const std::array<Speaker, kChannels>& speakers,
                     const AmbiRoomModel& room) {
    // Each pass models one left ear and copies it to the right ear of the mirrored speaker, so
    // after the loop both ears of every speaker are filled. The front left speaker's left ear
    // becomes the front right one's right ear; the centre is its own mirror image and gets two
    // equal ears.
    for (size_t c = 0; c < kChannels; ++c) {
        const AmbiDirection& direction = speakers[c].direction;
        auto& leftEar = tuning.earFilters[c][0];
        if (speakers[c].code == kAmbiSpeakerLowFrequency) {
            // A single 1 at the common onset delays the channel without colouring it. The other
            // taps rely on the storage starting as zeros.
            leftEar[kAmbiModelOnset] = 1;  // It has no direction, and only keeps in step with the others.
        } else {
            ambiModelLeftEar(direction, room, leftEar);
        }
        const auto mirror = std::find_if(speakers.begin(), speakers.end(), [&](const Speaker& other) {
            return other.direction.x == -direction.x && other.direction.z == direction.z;
        });
        // Every speaker needs a mirror image in its layout. Without one the search ends at `end()`
        // and the index would be kChannels, one past the filters.
        std::copy(std::begin(leftEar), std::end(leftEar), tuning.earFilters[mirror - speakers.begin()][1]);
    }
}

/// `tuning` starts as all zeros.
template <size_t kChannels>
const AmbiSpacChunk* build(Tuning<kChannels>& tuning, const std::array<Speaker, kChannels>& speakers,
                           const AmbiRoomModel& room, uint32_t filterSetMask, const AmbiFilterSetBlock& words) {
    writeHeaders(tuning, filterSetMask, words);
    writeEarFilters(tuning, speakers, room);
    for (size_t c = 0; c < kChannels; ++c) {
        const Speaker& speaker = speakers[c];
        // Without a room the fold-down gains stand in for the sends: front left gets 1 instead of
        // 0.316.
        tuning.sendGains[c] = words.roomEnable != 0 ? speaker.send : speaker.foldDown;
        tuning.foldDownGains[c] = speaker.foldDown;
        tuning.directions[c] = speaker.direction;
        tuning.speakerCodes[c] = speaker.code;
        // The upper bits of a speaker code tell its kind, and the pan chunk counts the speakers of
        // each kind.
        ++tuning.pan.groupCount[speaker.code >> kAmbiSpeakerKindShift];
    }
    return &tuning.spac;
}

}  // namespace

const std::array<const AmbiSpacChunk*, kAmbiBuiltinTuningCount>& ambiBuiltinTunings() {
    // Static storage supplies the zeros that `build` expects, and keeps the returned pointers
    // valid for as long as the program runs.
    static StereoTuning stereo[4];
    static SurroundTuning surround[4];
    // The language runs this initialiser once and makes concurrent first callers wait for it, so
    // no lock is needed. The position in the list is the tuning's index.
    static const std::array<const AmbiSpacChunk*, kAmbiBuiltinTuningCount> tunings = {
        build(stereo[0], kFrontSpeakers, kEntertainmentRoom, kFilterSet1, stereoWords(7.9543896F)),
        build(stereo[1], kWideSpeakers, kEntertainmentRoom, kFilterSet1, stereoWords(7.9543896F)),
        build(stereo[2], kFrontSpeakers, kEntertainmentRoom, kFilterSet2, stereoWords(7.9434404F)),
        build(stereo[3], kWideSpeakers, kEntertainmentRoom, kFilterSet2, stereoWords(7.9434404F)),
        build(surround[0], kSurroundSpeakers, kEntertainmentRoom, kFilterSet2, surroundWords(1, 8.157155F)),
        build(surround[1], kSurroundSpeakers, kGameRoom, kFilterSet2, surroundWords(1, 8.157155F)),
        build(surround[2], kSurroundSpeakers, kSportsRoom, kFilterSet2, surroundWords(1, 8.157155F)),
        build(surround[3], kSurroundSpeakers, kNoRoom, kFilterSet2, surroundWords(0, 8.6125F)),
    };
    return tunings;
}

// Initialised at compile time, so it can be used even while other static objects are being
// constructed. The device size covers the whole record, and the canceller's size is that minus the
// device header.
constinit const AmbiDefaultDeviceTuning ambiDefaultDeviceTuning = {
    .device = {sizeof(AmbiDefaultDeviceTuning), kAmbiRdev.tag, kAmbiRdev.version, 2},
    .canceller =
        {
            .size = sizeof(AmbiDefaultDeviceTuning) - sizeof(AmbiDeviceChunk),
            .tag = kAmbiRctc.tag,
            .version = kAmbiRctc.version,
            .sampleRate = 48000,
            .crossDelay = 20,
            .cancelDelay = 5,
            .extraCount = 3,
            .word7 = 0xFFC00000,
            .latency = 20,
        },
    .sections =
        {
            {1.2325613e-3F, 2.4651226e-3F, 1.2325613e-3F, 1, -1.8982655F, 0.90319574F},
            {1.2325613e-3F, 2.4651226e-3F, 1.2325613e-3F, 1, -1.8982655F, 0.90319574F},
            {0.9503653F, -1.9007306F, 0.9503653F, 1, -1.8982655F, 0.90319574F},
            {0.9503653F, -1.9007306F, 0.9503653F, 1, -1.8982655F, 0.90319574F},
            {0.56341547F, -0.48596272F, 8.7136533e-3F, 1, -1.0846528F, 0.17625694F},
            {0.72774696F, -1.3159393F, 0.58861852F, 1, -1.956022F, 0.95622522F},
            {1, -1.0929483F, 0.7334345F, 1, -0.95178622F, 0.78579664F},
            {1, -1.4556531F, 0.63452321F, 1, -1.6286669F, 0.86945504F},
        },
};
