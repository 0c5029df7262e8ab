// The parameter blocks of the AMD firmware and their fillers. A filler leaves a field as it is when its control is
// missing, unless it says otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "QOR_APO_Controller/dsp/DspSharedBlocks.h"

/// A low-pass and a high-pass section, each a shift word and five coefficients.
using AmdCrossover = std::array<int32_t, 12>;

/// The part of the main block that can be written.
struct AmdSettings {
    int32_t outputDevice;
    int32_t reserved;      ///< Written 0 by every push.
    int32_t bypass;        ///< 1 switches processing off.
    int32_t masterVolume;  ///< Linear, Q23.
    int32_t bypassGain;    ///< Thousandths of a dB.
    int32_t featureMask;
    DspMbhlBlock mbhl;
    AmdCrossover lowCrossover;
    AmdCrossover midCrossover;
};
static_assert(sizeof(AmdSettings) == 208);
static_assert(offsetof(AmdSettings, mbhl) == 24);
static_assert(offsetof(AmdSettings, lowCrossover) == 112);

/// The main block as the firmware answers a read.
struct AmdControlBlock {
    AmdSettings settings;
    std::array<int32_t, 4> version;
};
static_assert(sizeof(AmdControlBlock) == 224);

using AmdAEQBlock = DspAeqBlock;
using AmdMultirateBlock = DspMultirateBlock;

AmdMultirateBlock InitMultirateBlock();

/// Sets the bypass word and the feature mask that goes with it.
void SetAmdProcessing(bool enabled, AmdSettings& settings);

/// Fills the output device, the volume (full when missing), the bypass gain (0 when missing) and the bypass fields.
/// False when the volume or the bypass gain is out of range: the block must not be sent then.
[[nodiscard]] bool SetOutputControls(const QORDspControlMap& map, AmdSettings& settings);

void SetMbhlControls(const QORDspControlMap& map, AmdSettings& settings);

/// Designs the two crossovers. Both stay as they are unless both controls are there, and so does one that has no
/// design.
void SetCustomCrossovers(const QORDspControlMap& map, AmdSettings& settings);
