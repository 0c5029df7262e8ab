/*
 * Turns the host's control map into settings for the firmware's dynamics and bass stages, and into
 * filter records computed on the host. The fillers work in two passes: they first read the
 * controls into the caller's struct, then check what it holds, so a bad value that was there
 * before the call is replaced as well. The designers read their controls as required and hand back
 * bytes instead of filling a struct. Both sides meet in the bass settings: the filler only selects
 * the custom speaker size, while the designer computes the filters for it.
 */
#include "QOR_APO_Controller/dsp/intel/IntelDynamicsBlocks.h"

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/DspTrace.h"
#include "qor-orvix-util/filter_design/records.h"
#include "qor-orvix-util/tuning/Levels.h"

using namespace QORAPOIntelDSP_Utils;

namespace {

constexpr DspAnticlipScale kAnticlipScale{kQ15In16, kPercent};
constexpr const char* kSpeakerSize = "EFX:Orvix-SUBLM Speaker Custom Size";

// One half, as 16384 / 32768 = 0.5.
constexpr int16_t kHalfQ15 = 16384;
constexpr int32_t kLowestBassLevel = 0x147AE14;  // 0.01
constexpr int32_t kSafeBassLevel = 0x2AB0D48D;   // 0.3335
constexpr int32_t kSafeDynamics = 0x26666680;    // 0.3
constexpr int32_t kSafeSpeakerSize = 2;

constexpr int32_t kSafeHpfFrequency = 60;

/// A user's level in percent, and the range that the tuning lets it cover.
struct LevelControls {
    const char* level;
    const char* lowest;
    const char* highest;
};

constexpr LevelControls kDialogueLevel{"EFX:Orvix-DE Level", "EFX:Orvix-DE Min Level", "EFX:Orvix-DE Max Level"};
constexpr LevelControls kBassLevel{"EFX:Orvix-SUBLM Bass Level", "EFX:Orvix-SUBLM Bass Min Level",
                                   "EFX:Orvix-SUBLM Bass Max Level"};

/// The level mapped onto its range, or the level itself when the range is empty. A missing control takes the value of
/// the one before it.
float EffectiveLevel(const LevelControls& controls, const QORDspControlMap& map, bool required) {
    // Shared by the three reads and set to 0 only once, which is what carries a value over to a
    // missing control. With a level of 50 and neither bound present, all three reads give the same
    // fraction, the range is empty and the level stands unchanged.
    int32_t percent = 0;
    const auto readFraction = [&](const char* name) {
        SetIntegerValue(name, map, &percent, required);
        return static_cast<float>(percent) / kPercent;
    };
    const float level = readFraction(controls.level);
    LevelRange range;
    range.SetLower(readFraction(controls.lowest));
    range.SetUpper(readFraction(controls.highest));
    return range.Map(level);
}

int32_t RequiredInteger(const char* name, const QORDspControlMap& map) {
    // The 0 is never returned for a missing control, because a required read throws then.
    int32_t value = 0;
    SetIntegerValue(name, map, &value, kRequired);
    return value;
}

/// The records that `design` makes for the platform's sample rates, one after the other.
template <typename Design>
std::optional<DspBytes> DesignForRates(bool dualRate, const Design& design) {
    const auto at48k = design(kDspRate48k);
    if (!at48k) {
        return std::nullopt;
    }
    if (!dualRate) {
        return JoinBytes({BytesOf(*at48k)});
    }
    // A refusal here also discards the finished 48000 Hz record, so the caller gets both records
    // or nothing. Two high-pass records make 2 * 84 = 168 bytes, the one for 48000 Hz first.
    const auto at44k = design(kDspRate44k);
    if (!at44k) {
        return std::nullopt;
    }
    return JoinBytes({BytesOf(*at48k), BytesOf(*at44k)});
}

}  // namespace

void FillMBHLControls(const QORDspControlMap& map, IntelMBHLBlock& block) {
    ReadMbhlControls<Converters>(map, kAnticlipScale, block);
    ValidateMBHLControls(block);
}

void ValidateMBHLControls(IntelMBHLBlock& block) {
    ValidateMbhlBlock(block);
}

void FillDEControls(const QORDspControlMap& map, IntelDEFields& fields) {
    SetBoolValue("EFX:Orvix-DE Enable", map, &fields.enable, kOptional);
    ToFixed16(EffectiveLevel(kDialogueLevel, map, kOptional), &fields.level, kQ15In16);

    ReplaceOutside(fields.enable, 0, 1, 0);
    // Only a negative level is replaced. The 0 that results from missing controls passes, unlike
    // in the bass settings.
    ReplaceBelow(fields.level, 0, kHalfQ15);
}

void FillLCControls(const QORDspControlMap& map, IntelLCFields& fields) {
    SetBoolValue("EFX:Orvix-LC Enable", map, &fields.enable, kOptional);
    SetIntegerValue("EFX:Orvix-LC Loudness", map, &fields.loudness, kOptional);
    SetIntegerValue("EFX:Orvix-LC Preset", map, &fields.preset, kOptional);

    // Takes the replacements from the member initialisers, so that the two cannot drift apart. A
    // loudness of 5 is outside -40 to 0 and becomes -16.
    constexpr IntelLCFields kDefaults;
    ReplaceOutside(fields.enable, 0, 1, kDefaults.enable);
    ReplaceOutside(fields.loudness, -40, 0, kDefaults.loudness);
    ReplaceOutside(fields.preset, 0, 2, kDefaults.preset);
}

void FillSUBLMControls(const QORDspControlMap& map, IntelSUBLMFields& fields) {
    SetBoolValue("EFX:Orvix-SUBLM Enable", map, &fields.enable, kOptional);
    SetIntegerValue("EFX:Orvix-SUBLM Mode", map, &fields.mode, kOptional);
    SetIntegerValue("EFX:Orvix-SUBLM HRM Shape", map, &fields.harmonicsShape, kOptional);
    SetSLSize(kSpeakerSize, map, &fields.speakerSize, kOptional);
    // The control is in tenths of a dB and the field is linear: -60 means -6 dB, a factor of about
    // 0.501, or roughly 16423 in Q15.
    SetDbValue("EFX:Orvix-SUBLM Input Gain", map, &fields.inputGain, kTenthsOfDb, kQ15In16, kOptional);
    SetPercentValue32("EFX:Orvix-SUBLM Dynamics", map, &fields.dynamics, kQ31In32, kPercent, kOptional);
    SetPercentValue32("EFX:Orvix-SUBLM HRM Level", map, &fields.harmonicsLevel, kQ31In32, kPercent, kOptional);
    ToFixed32(EffectiveLevel(kBassLevel, map, kOptional), &fields.bassLevel, kQ31In32);

    // The replacements from here on are not all the member initialisers: a bad enable or harmonics
    // shape becomes 1, where a fresh struct holds 0.
    ReplaceOutside(fields.enable, 0, 1, 1);
    ReplaceOutside(fields.mode, 0, 1, 1);
    // A level under 0.01 is raised to 0.3335, not to 0.01. This is also the path of missing
    // controls: they give 0, which is below the limit.
    ReplaceBelow(fields.bassLevel, kLowestBassLevel, kSafeBassLevel);
    // The upper bound must include the custom size, or the choice made by SetSLSize would be
    // undone here.
    ReplaceOutside(fields.speakerSize, 0, IntelSUBLMFields::kCustomSpeakerSize, kSafeSpeakerSize);
    ReplaceBelow(fields.dynamics, 0, kSafeDynamics);
    // A negative level becomes full scale, not silence.
    ReplaceBelow(fields.harmonicsLevel, 0, INT32_MAX);
    ReplaceOutside(fields.harmonicsShape, 0, 4, 1);
    ReplaceBelow(fields.inputGain, 0, kHalfQ15);
}

void SetSLSize(const char* name, const QORDspControlMap& map, int32_t* out, bool required) {
    int32_t sizeHz = 0;
    SetIntegerValue(name, map, &sizeHz, required);
    // Presence is tested on the map, because a sizeHz of 0 could mean a missing control as well as
    // one that is set to 0. The size in Hz goes no further than the trace; DesignSUBLMBlock reads
    // the same control again for its value.
    if (map.contains(name)) {
        *out = IntelSUBLMFields::kCustomSpeakerSize;
        DspTrace("SetSLSize:: Control Name=%s Value=%d DSPValue=%d\n", name, sizeHz, *out);
    }
}

std::optional<DspBytes> DesignHPFBlock(const QORDspControlMap& map, bool dualRate) {
    int32_t order = RequiredInteger(kDspHpfOrder, map);
    int32_t frequency = RequiredInteger(kDspHpfFrequency, map);
    ReplaceOutside(order, 0, kOrvixMaxHpfOrder, 0);
    // Replaces instead of clamping: 700 Hz becomes 60 Hz, not 600 Hz.
    ReplaceOutside(frequency, 20, 600, kSafeHpfFrequency);
    return DesignForRates(
        dualRate, [&](uint32_t rate) { return DesignHighPassRecord(static_cast<float>(frequency), order, rate); });
}

std::optional<DspBytes> DesignCrossoverBlock(const QORDspControlMap& map, bool dualRate) {
    // Read once, outside the lambda, so both sample rates are designed for the same two
    // frequencies in Hz.
    const DspCrossoverFrequencies frequencies = ReadCustomCrossovers<Converters>(map);
    return DesignForRates(dualRate, [&](uint32_t rate) {
        return DesignCrossoverRecord(static_cast<float>(frequencies.low), static_cast<float>(frequencies.mid), rate);
    });
}

DspBytes DesignSUBLMBlock(const QORDspControlMap& map) {
    // Required applies to the two bounds as well, so the carry-over in EffectiveLevel never takes
    // effect here.
    const float bassLevel = EffectiveLevel(kBassLevel, map, kRequired);
    const int32_t speakerSize = RequiredInteger(kSpeakerSize, map);
    const float extendedBass = static_cast<float>(RequiredInteger(kDspSublmExtendedBass, map)) / kPercent;
    const float hpRatio = static_cast<float>(RequiredInteger(kDspSublmHpRatio, map)) / kPercent;
    // A refused design still sends a block, of zeros, so that the DSP does not keep the filters of the speaker before.
    const OrvixSublmFilterBlob blob = DesignSublumeRecord(speakerSize, bassLevel, hpRatio, extendedBass, kDspRate48k)
                                          .value_or(OrvixSublmFilterBlob{});
    return JoinBytes({BytesOf(blob)});
}
