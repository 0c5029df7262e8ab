// The parameter blocks that the Intel and the AMD firmware lay out alike, and their fillers. A filler leaves a field as
// it is when its control is missing. The member initialisers are the firmware's defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "QOR_APO_Controller/dsp/DspConverters.h"
#include "QOR_APO_Controller/dsp/DspRecords.h"
#include "engine/orvix_tuning.h"

constexpr int16_t kDspUnityQ15 = 32767;
/// The highest master volume: one step below unity in Q23.
constexpr int32_t kDspFullVolume = 0x7FFFFF;
/// The bypass gain lies within plus and minus this, in thousandths of a dB.
constexpr int32_t kDspBypassGainLimit = 18000;
/// The output device whose signal goes through the active and parametric EQ.
constexpr int32_t kDspEqualisedOutputDevice = 0;

constexpr uint32_t kDspRate48k = 48000;
constexpr uint32_t kDspRate44k = 44100;

/// The firmware's fields are not clamped: a value outside its range gives way to a known good one.
template <typename Field>
void ReplaceOutside(Field& field, int32_t lowest, int32_t highest, int32_t replacement) {
    if (field < lowest || field > highest) {
        field = static_cast<Field>(replacement);
    }
}

template <typename Field>
void ReplaceBelow(Field& field, int32_t lowest, int32_t replacement) {
    ReplaceOutside(field, lowest, INT32_MAX, replacement);
}

/// The multi-band compressor-limiter. The arrays hold the low, mid and high band.
struct DspMbhlBlock {
    int32_t enable = 0;
    int16_t outputGain = kDspUnityQ15;
    int16_t reserved0 = 0;
    int32_t anticlipEnable = 0;
    int16_t anticlipLevel = 6554;  ///< See `DspAnticlipScale`.
    int16_t reserved1 = 0;
    int32_t attack = 5;
    std::array<int32_t, 3> decay{1000, 500, 200};
    std::array<int32_t, 3> ratio{0x10000000, 0x10000000, 0x10000000};  ///< Q26.
    int32_t mode = 0;                                                  ///< 0 hard limiter, 1 compressor, 2 envelope.
    int32_t boost = 0x100000;                                          ///< Linear, Q20.
    int32_t lowCrossover = 300;                                        ///< Hz.
    int32_t midCrossover = 2000;                                       ///< Hz.
    std::array<int32_t, 3> threshold{0x10000000, 0x10000000, 0x10000000};  ///< Linear, Q31.
    std::array<int32_t, 3> makeupGain{0x7FFFFF, 0x7FFFFF, 0x7FFFFF};       ///< Linear, Q23.
    int32_t distortionPrevention = 0;
};
static_assert(sizeof(DspMbhlBlock) == 88);
static_assert(offsetof(DspMbhlBlock, anticlipLevel) == 12);
static_assert(offsetof(DspMbhlBlock, mode) == 44);
static_assert(offsetof(DspMbhlBlock, threshold) == 60);

/// How the anticlip control becomes its word: the one MBHL field that the two firmwares read differently.
struct DspAnticlipScale {
    uint32_t n;
    float divisor;
};

/// Reads the MBHL controls into `block`; `ValidateMbhlBlock` must follow.
template <typename Converters>
void ReadMbhlControls(const QORDspControlMap& map, DspAnticlipScale anticlip, DspMbhlBlock& block);

/// Replaces every field that lies outside the firmware's range.
void ValidateMbhlBlock(DspMbhlBlock& block);

/// The active EQ. Gains are linear in Q15, delays in samples.
struct DspAeqBlock {
    int32_t enable = 0;
    int16_t inputGain = kDspUnityQ15;
    int16_t outputGain = kDspUnityQ15;
    int16_t bypassGain = kDspUnityQ15;
    int16_t reserved = 0;
    int32_t leftDelay = 0;
    int32_t rightDelay = 0;
};
static_assert(sizeof(DspAeqBlock) == 20);
static_assert(offsetof(DspAeqBlock, leftDelay) == 12);

/// Reads the AEQ controls into `block` and replaces what lies outside the firmware's ranges.
template <typename Converters>
void FillAeqBlock(const QORDspControlMap& map, DspAeqBlock& block);

#pragma pack(push, 2)
/// No control decides anything in this block.
struct DspMultirateBlock {
    uint32_t first = 1;
    uint32_t second = 1;
    int16_t gain = kDspUnityQ15;
};
#pragma pack(pop)
static_assert(sizeof(DspMultirateBlock) == 10);

struct DspCrossoverFrequencies {
    int32_t low = 0;
    int32_t mid = 0;
};

/// The two custom crossover controls, in Hz. Throws when one is missing.
template <typename Converters>
DspCrossoverFrequencies ReadCustomCrossovers(const QORDspControlMap& map);

/// The parametric-EQ coefficients in the file that the control `name` names inside `folder`; nothing when there is no
/// such control or file.
std::optional<OrvixAeqRecord> LoadGpeqBlob(const std::wstring& folder, const QORDspControlMap& map, const char* name);

/// The firmware takes those coefficients as three blocks with consecutive ids. `send(id, part)` answers whether to go
/// on.
template <typename ParameterId, typename Send>
void SendGpeqBlob(const OrvixAeqRecord& blob, ParameterId firstId, const Send& send) {
    constexpr size_t kPartSize = 1600;
    const DspByteView bytes = BytesOf(blob);
    auto id = static_cast<uint32_t>(firstId);
    for (const DspByteView part :
         {bytes.first(kPartSize), bytes.subspan(kPartSize, kPartSize), bytes.subspan(2 * kPartSize)}) {
        if (!send(static_cast<ParameterId>(id++), part)) {
            return;
        }
    }
}
