// The records that travel through orvixGetParam() and orvixSetParam().
//
// Tunings are stored in files and in the registry and are read by the audio processing objects, so every size and
// offset here is a contract. All values are little-endian. Members named `unused` are carried and never written.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int16_t kOrvixUnityQ15 = 32767;
inline constexpr uint32_t kOrvixUnityQ23 = 0x7FFFFF;

// Settings of the stages.

struct OrvixLcSettings {
    uint32_t enable;
    int32_t loudness;  ///< Target, -40 to 0 dB.
    uint32_t preset;   ///< 0 to 2.
};
static_assert(sizeof(OrvixLcSettings) == 12);

struct OrvixAmbiParams {
    uint32_t enable;
    uint32_t outputGain;  ///< Q15.
    uint32_t roomIndex;   ///< 0 to 4.
    uint32_t stereoMode;  ///< 0 two speakers, 1 front upmix, 2 wide upmix, 3 stereo input passes untouched.
    uint32_t deviceEnable;
};
static_assert(sizeof(OrvixAmbiParams) == 20);

inline constexpr int kOrvixHearingTestPoints = 7;

/// Settings of the volume-aware EQ and of the personal EQ.
struct OrvixVaeqSettings {
    int32_t mode;                                     ///< 0 bypass, 1 volume-aware, 2 hearing loss, 3 personal.
    int32_t volumeDownstream;                         ///< 1 when a later stage applies `volume`.
    int32_t volume;                                   ///< -600 to 0, in 0.1 dB.
    int32_t targetSpl;                                ///< 40 to 100 dB.
    int32_t systemSpl;                                ///< 40 to 100 dB.
    int32_t calibration;                              ///< -91 to -31.
    int32_t hfCompensation;                           ///< 0 to 10 tenths.
    int32_t lfCompensation;                           ///< 0 to 10 tenths.
    int32_t hearingTest[kOrvixHearingTestPoints];     ///< -900 to 0, in 0.1 dB.
    int32_t refHearingTest[kOrvixHearingTestPoints];  ///< -900000 to 900000, in 0.0001 dB.
    int32_t contentDr;                                ///< Dynamic range: 0 wide, 1 mid, 2 narrow.
    int32_t maxLfGain;                                ///< 0 to 18 dB.
};
static_assert(sizeof(OrvixVaeqSettings) == 96);
static_assert(offsetof(OrvixVaeqSettings, hearingTest) == 32);
static_assert(offsetof(OrvixVaeqSettings, contentDr) == 88);

inline constexpr int32_t kOrvixSublmMinLevel = 21474836;  ///< 0.01 in Q31.
inline constexpr uint32_t kOrvixSublmCustomSize = 12;     ///< The speaker size that stands for the loaded record.

struct OrvixSublmSettings {
    uint32_t enable;
    uint32_t mode;         ///< 0 mono, 1 stereo.
    int32_t level;         ///< Q31, at least 0.01.
    uint32_t speakerSize;  ///< 0 to 11, or 12 for the loaded OrvixSublmFilterBlob.
    int32_t dynamics;      ///< Q31.
    int32_t hrmLevel;      ///< Q31.
    uint32_t hrmShape;     ///< 0 to 4.
    int16_t inputGain;     ///< Q15.
    int16_t unused;
};
static_assert(sizeof(OrvixSublmSettings) == 32);
static_assert(offsetof(OrvixSublmSettings, inputGain) == 28);

inline constexpr int kOrvixGeqBands = 10;
inline constexpr int kOrvixGeq5Bands = 5;
inline constexpr int16_t kOrvixGeqBandUnity = 4096;
inline constexpr int16_t kOrvixGeqBandMin = 725;    ///< -15 dB.
inline constexpr int16_t kOrvixGeqBandMax = 23060;  ///< +15 dB.

/// Settings of one graphic EQ. A get or a set touches nothing behind the EQ's last band.
struct OrvixGeqSettings {
    uint32_t enable;
    int16_t inputGain;              ///< Q15.
    int16_t bands[kOrvixGeqBands];  ///< Q12.
    int16_t unused;
};
static_assert(sizeof(OrvixGeqSettings) == 28);
static_assert(offsetof(OrvixGeqSettings, bands) == 6);

/// The gains are Q15.
struct OrvixAeqSettings {
    uint32_t enable;
    int16_t inputGain;
    int16_t outputGain;
    int16_t bypassGain;
    int16_t unused;
};
static_assert(sizeof(OrvixAeqSettings) == 12);

struct OrvixMrSettings {
    uint32_t enable;
    uint32_t filterMode;
    int16_t gain;  ///< Q15, on the bands that pass by the chain.
    int16_t unused;
};
static_assert(sizeof(OrvixMrSettings) == 12);

inline constexpr int kOrvixMbhlBands = 3;
inline constexpr int32_t kOrvixMbhlMinThreshold = 4294968;  ///< 0.002 in Q31.
inline constexpr int32_t kOrvixMbhlMinMakeup = 33554;       ///< 0.004 in Q23.
inline constexpr int32_t kOrvixMbhlMinBoost = 4089;         ///< 0.0039 in Q20.
inline constexpr int32_t kOrvixMbhlMaxBoost = 0x800000;     ///< 8 in Q20.

/// Word k is the value of kOrvixParamMbhlEnable + k. The arrays run low, mid, high.
struct OrvixMbhlSettings {
    uint32_t enable;
    int16_t outputGain;  ///< Q15.
    int16_t unused1;
    uint32_t anticlipEnable;
    int16_t anticlipLevel;  ///< Q15.
    int16_t unused2;
    uint32_t attack;                     ///< 0 to 100 ms.
    uint32_t decay[kOrvixMbhlBands];     ///< 100 to 2000 ms.
    uint32_t ratio[kOrvixMbhlBands];     ///< Q26, 1 to 20.
    uint32_t mode;                       ///< 0 hard limiter only, 1 compressor, 2 improved envelope.
    uint32_t boost;                      ///< Q20, 4089 to 0x800000.
    uint32_t lowCross;                   ///< 40 to 1200 Hz.
    uint32_t midCross;                   ///< 800 to 10000 Hz.
    int32_t threshold[kOrvixMbhlBands];  ///< Q31, at least 0.002.
    int32_t makeup[kOrvixMbhlBands];     ///< Q23, at least 0.004.
    uint32_t distortionPrevention;
};
static_assert(sizeof(OrvixMbhlSettings) == 88);
static_assert(offsetof(OrvixMbhlSettings, mode) == 44);
static_assert(offsetof(OrvixMbhlSettings, threshold) == 60);

// Coefficient records.

/// `N` coefficients with a common scale: a word c stands for c / (2^(32 - shift) - 1), so the shift is below 32.
template <int N>
struct OrvixFixedGroup {
    uint32_t shift;
    int32_t values[N];
};
using OrvixFixedSection = OrvixFixedGroup<5>;     ///< b0, b1, b2 and the negated a1, a2.
using OrvixFixedFirstOrder = OrvixFixedGroup<3>;  ///< b0, b1 and the negated a1.
using OrvixFixedGain = OrvixFixedGroup<1>;

/// Words of a cascade: (order + 1) / 2 times OrvixFixedSection, and directly behind them one OrvixFixedGain.
constexpr size_t orvixFixedCascadeWords(uint32_t order) {
    return ((order + 1) / 2 * sizeof(OrvixFixedSection) + sizeof(OrvixFixedGain)) / sizeof(int32_t);
}

inline constexpr uint32_t kOrvixMaxHpfOrder = 6;

struct OrvixHpfRecord {
    uint32_t order;  ///< 0 selects the built-in 60 Hz filter.
    int32_t cascade[orvixFixedCascadeWords(kOrvixMaxHpfOrder)];
};
static_assert(sizeof(OrvixHpfRecord) == 84);

inline constexpr uint32_t kOrvixMaxAeqOrder = 24;
inline constexpr uint32_t kOrvixMaxAeqFirOrder = 1023;
inline constexpr uint32_t kOrvixMaxAeqDelay = 50;

/// Filters of one channel. A negative gain behind the sections marks a set with scrambled signs, which the engine
/// stores and exports but does not play.
struct OrvixAeqChannelRecord {
    uint32_t order;     ///< 0 for no sections.
    uint32_t firOrder;  ///< The number of taps less one; 0 for no FIR.
    int32_t cascade[orvixFixedCascadeWords(kOrvixMaxAeqOrder)];
    uint16_t firShift;  ///< A tap c stands for c / 2^(16 - firShift).
    int16_t firTaps[1027];
};
static_assert(sizeof(OrvixAeqChannelRecord) == 2360);
static_assert(offsetof(OrvixAeqChannelRecord, firShift) == 304);

struct OrvixAeqRecord {
    OrvixAeqChannelRecord left;
    OrvixAeqChannelRecord right;
};
static_assert(sizeof(OrvixAeqRecord) == 4720);

inline constexpr uint32_t kOrvixMaxAeqAltFirTaps = 128;

/// The FIR filters that take the place of OrvixAeqRecord's while the output device is 1.
struct OrvixAeqAltFirRecord {
    uint8_t header[20];  ///< Carried, not read.
    uint32_t tapCount;
    uint16_t shift;  ///< A tap c stands for c / 2^shift.
    uint16_t unused;
    int16_t taps[2 * kOrvixMaxAeqAltFirTaps];  ///< `tapCount` left taps, and directly behind them the right ones.
};
static_assert(sizeof(OrvixAeqAltFirRecord) == 540);
static_assert(offsetof(OrvixAeqAltFirRecord, taps) == 28);

/// Filters of the bass enhancement for the custom speaker size.
struct OrvixSublmFilterBlob {
    OrvixFixedFirstOrder lowPassOdd;
    OrvixFixedSection lowPass;
    OrvixFixedFirstOrder highPassOdd;
    OrvixFixedSection highPass;
    OrvixFixedFirstOrder preFilterOdd;
    OrvixFixedSection preFilter;
    OrvixFixedFirstOrder spareOdd;
    OrvixFixedSection spare;
    OrvixFixedSection boost1;
    OrvixFixedSection boost2;
    OrvixFixedFirstOrder shelf;
    int32_t cutoffHz;
    int32_t level;         ///< Q31; carried, not used.
    int32_t hpRatio;       ///< Q31.
    int32_t mixWeight;     ///< Q31.
    int32_t extendedBass;  ///< In units of 1 / 4194303.
    int32_t customCutoff;  ///< Hz.
    int32_t lastValue;     ///< Carried, not used.
};
static_assert(sizeof(OrvixSublmFilterBlob) == 252);
static_assert(offsetof(OrvixSublmFilterBlob, cutoffHz) == 224);

/// The compressor's crossovers: 1 lies between the low and the mid band, 2 between the mid and the high band.
struct OrvixCrossoverRecord {
    OrvixFixedSection lowPass1;
    OrvixFixedSection highPass1;
    OrvixFixedSection lowPass2;
    OrvixFixedSection highPass2;
};
static_assert(sizeof(OrvixCrossoverRecord) == 96);

inline constexpr int kOrvixDpBands = 6;
inline constexpr int kOrvixDpRates = 3;  ///< 48000, 44100 and 32000 Hz, in this order.

struct OrvixDpSection {
    float coeffs[5];  ///< b0, b1, b2 and the negated a1, a2.
    uint32_t unused;
};

/// All Q31.
struct OrvixDpSmoother {
    int32_t hysteresis;
    int32_t attack;
    int32_t release;
};

/// Distortion prevention of one channel.
struct OrvixDpRecord {
    uint32_t analysisBands;
    uint32_t analysisPasses[kOrvixDpBands];  ///< How often a band's section runs: 1 or 2.
    uint32_t unused1[144];
    OrvixDpSection analysisSections[kOrvixDpRates][kOrvixDpBands];
    uint32_t mode;      ///< 0 static cuts, 1 dynamic cuts.
    int32_t threshold;  ///< dB.
    int32_t offset;     ///< dB.
    uint32_t cutBands;
    int32_t floors[kOrvixDpBands];   ///< Q31.
    int32_t weights[kOrvixDpBands];  ///< Q15.
    uint32_t unused2[kOrvixDpBands];
    OrvixDpSmoother smoothers[kOrvixDpRates];
    uint32_t unused3[144];
    OrvixDpSection cutSections[kOrvixDpRates][kOrvixDpBands];
};
static_assert(sizeof(OrvixDpRecord) == 2168);
static_assert(offsetof(OrvixDpRecord, analysisSections) == 604);
static_assert(offsetof(OrvixDpRecord, mode) == 1036);
static_assert(offsetof(OrvixDpRecord, smoothers) == 1124);
static_assert(offsetof(OrvixDpRecord, cutSections) == 1736);

/// Room for a raw device tuning (an RDEV chunk), followed by zeros.
struct OrvixAmbiDeviceRecord {
    uint32_t size;  ///< The chunk's own size word; 0 when there is no chunk.
    uint8_t rest[1052];
};
static_assert(sizeof(OrvixAmbiDeviceRecord) == 1056);

// The whole state.

/// The chain's own words and every stage's settings. Each member holds the value of the parameter of the same name.
struct OrvixChainSettings {
    uint32_t outputDevice;
    uint32_t hpfEnable;
    uint32_t deEnable;
    int16_t deLevel;
    int16_t unused;
    uint32_t preDownmixEnable;
    uint32_t dcCutEnable;
    uint32_t modeWord;
    uint32_t bypassFlags;
    uint32_t masterVolume;
    int32_t bypassGain;
    OrvixLcSettings lc;
    OrvixAmbiParams ambi;
    OrvixVaeqSettings vaeq;
    OrvixSublmSettings sublm;
    uint32_t geqBandType;
    OrvixGeqSettings geq;  ///< The left EQ of `geqBandType`; applied to both channels.
    OrvixAeqSettings aeq;
    uint32_t aeqLeftDelay;
    uint32_t aeqRightDelay;
    OrvixMrSettings mr;
    OrvixVaeqSettings pereq;
    OrvixMbhlSettings mbhl;
};
static_assert(sizeof(OrvixChainSettings) == 448);
static_assert(offsetof(OrvixChainSettings, masterVolume) == 32);
static_assert(offsetof(OrvixChainSettings, lc) == 40);
static_assert(offsetof(OrvixChainSettings, ambi) == 52);
static_assert(offsetof(OrvixChainSettings, vaeq) == 72);
static_assert(offsetof(OrvixChainSettings, sublm) == 168);
static_assert(offsetof(OrvixChainSettings, geqBandType) == 200);
static_assert(offsetof(OrvixChainSettings, aeq) == 232);
static_assert(offsetof(OrvixChainSettings, mr) == 252);
static_assert(offsetof(OrvixChainSettings, pereq) == 264);
static_assert(offsetof(OrvixChainSettings, mbhl) == 360);

/// The records that the chain takes but cannot give back. All zero until they are set.
struct OrvixStageBlocks {
    OrvixAmbiDeviceRecord ambiDevice;
    OrvixAeqAltFirRecord aeqAltFir;
    OrvixHpfRecord hpf;
    OrvixAeqRecord aeq;
    OrvixSublmFilterBlob sublm;
    OrvixCrossoverRecord crossovers;
    OrvixDpRecord dp[2];
};
static_assert(sizeof(OrvixStageBlocks) == 11084);

struct OrvixTuning {
    OrvixChainSettings settings;
    OrvixStageBlocks blocks;
};
static_assert(sizeof(OrvixTuning) == 11532);
static_assert(offsetof(OrvixTuning, blocks.ambiDevice) == 448);
static_assert(offsetof(OrvixTuning, blocks.aeqAltFir) == 1504);
static_assert(offsetof(OrvixTuning, blocks.hpf) == 2044);
static_assert(offsetof(OrvixTuning, blocks.aeq) == 2128);
static_assert(offsetof(OrvixTuning, blocks.sublm) == 6848);
static_assert(offsetof(OrvixTuning, blocks.crossovers) == 7100);
static_assert(offsetof(OrvixTuning, blocks.dp) == 7196);

/// The hold and the fader, as they head a saved tuning.
struct OrvixFaderSettings {
    uint32_t holdState;
    uint32_t fadeInBlocks;
    uint32_t holdBlocks;
    uint32_t fadeOutBlocks;
    uint32_t fader;  ///< Saved as the phase, loaded as the mode.
};
static_assert(sizeof(OrvixFaderSettings) == 20);

inline constexpr uint32_t kOrvixStateBlobMagic = 0x5856524F;  ///< "ORVX".
inline constexpr uint32_t kOrvixStateBlobVersion = 3;

/// Everything that restores an instance. A version ends ahead of the members that came later.
struct OrvixStateBlob {
    uint32_t magic;
    uint32_t size;  ///< Written, not checked.
    uint32_t version;
    OrvixFaderSettings fader;
    OrvixTuning tuning;         ///< From version 1.
    uint32_t geqRightBandType;  ///< From version 2; before, the right EQ follows the left one.
    OrvixGeqSettings geqRight;
    int32_t balance;  ///< From version 3; 0 before.
};
static_assert(sizeof(OrvixStateBlob) == 11600);
static_assert(offsetof(OrvixStateBlob, tuning) == 32);
static_assert(offsetof(OrvixStateBlob, geqRightBandType) == 11564);
static_assert(offsetof(OrvixStateBlob, balance) == 11596);
