// The dynamics and bass settings of the Intel firmware, and the blocks whose filters the host designs. The member
// initialisers are the firmware's defaults. A filler leaves a field as it is when its control is missing, unless it
// says otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "QOR_APO_Controller/dsp/DspSharedBlocks.h"

using IntelMBHLBlock = DspMbhlBlock;
using IntelMultirateBlock = DspMultirateBlock;

void FillMBHLControls(const QORDspControlMap& map, IntelMBHLBlock& block);
void ValidateMBHLControls(IntelMBHLBlock& block);

/// Dialogue enhancement.
struct IntelDEFields {
    int32_t enable = 0;
    int16_t level = 10000;  ///< Q15.
    int16_t reserved = 0;
};
static_assert(sizeof(IntelDEFields) == 8);

/// Always writes the level: without its controls it is 0.
void FillDEControls(const QORDspControlMap& map, IntelDEFields& fields);

/// Loudness control.
struct IntelLCFields {
    int32_t enable = 0;
    int32_t loudness = -16;  ///< dB.
    int32_t preset = 0;      ///< 0 light, 1 medium, 2 aggressive.
};
static_assert(sizeof(IntelLCFields) == 12);

void FillLCControls(const QORDspControlMap& map, IntelLCFields& fields);

/// Bass enhancement. The 32-bit levels are Q31.
struct IntelSUBLMFields {
    /// The speaker size under which the firmware takes its filters from the host; 0 to 11 are built-in sizes.
    static constexpr int32_t kCustomSpeakerSize = 12;

    int32_t enable = 0;
    int32_t mode = 1;  ///< 0 mono, 1 stereo.
    int32_t bassLevel = 0x2AB0D48E;
    int32_t speakerSize = 0;
    int32_t dynamics = 0x2AAAAA6F;
    int32_t harmonicsLevel = 0x7FFFFFFF;
    int32_t harmonicsShape = 0;  ///< 0 to 20 dB in steps of 5.
    int16_t inputGain = 16384;   ///< Linear, Q15.
    int16_t reserved = 0;
};
static_assert(sizeof(IntelSUBLMFields) == 32);
static_assert(offsetof(IntelSUBLMFields, inputGain) == 28);

/// Always writes the bass level: without its controls it is about a third.
void FillSUBLMControls(const QORDspControlMap& map, IntelSUBLMFields& fields);

/// Selects the custom speaker size when the control is there, whatever its value.
void SetSLSize(const char* name, const QORDspControlMap& map, int32_t* out, bool required);

/// The high-pass filter and the crossovers for one sample rate. CML takes the record for 48000 Hz; the TGL class
/// (`dualRate`) takes that for 44100 Hz after it.
using IntelHPFBlock = OrvixHpfRecord;
using IntelCrossoverBlock = OrvixCrossoverRecord;
static_assert(sizeof(IntelHPFBlock) == 84);
static_assert(sizeof(IntelCrossoverBlock) == 96);
static_assert(sizeof(OrvixSublmFilterBlob) == 252);

/// Each answers the bytes to send, the first two nothing when the controls ask for a filter that does not exist and
/// the bass filters zeros then. Each throws `IntelException` when one of its controls is missing.
std::optional<DspBytes> DesignHPFBlock(const QORDspControlMap& map, bool dualRate);
std::optional<DspBytes> DesignCrossoverBlock(const QORDspControlMap& map, bool dualRate);
DspBytes DesignSUBLMBlock(const QORDspControlMap& map);
