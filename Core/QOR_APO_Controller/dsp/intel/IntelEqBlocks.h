// The equaliser blocks of the Intel firmware and their fillers. The member initialisers are the firmware's defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "QOR_APO_Controller/dsp/DspSharedBlocks.h"
#include "qor-orvix-util/tuning/Levels.h"

/// The graphic EQ, into which the treble control is folded.
struct IntelGEQArea {
    int32_t mode = 0;
    int32_t enable = 0;
    int16_t masterGain = kDspUnityQ15;
    /// Linear, Q12.
    std::array<int16_t, kOrvixGeqBands> bandGain{4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096};
    int16_t reserved = 0;
};
static_assert(sizeof(IntelGEQArea) == 32);
static_assert(offsetof(IntelGEQArea, bandGain) == 10);

/// The two switches cannot be read back from the area, so a missing one keeps its value in `cache`. A missing or
/// out-of-range gain or treble level counts as 0.
void FillGEQControls(ToneSettings& cache, const QORDspControlMap& map, IntelGEQArea& area);

using IntelAEQBlock = DspAeqBlock;

using IntelHearingTest = std::array<int32_t, kOrvixHearingTestPoints>;

/// The volume-aware EQ (VAEQ) or the personal EQ (PEREQ).
struct IntelEQModeBlock {
    enum Mode : int32_t { kBypass = 0, kVolumeAware = 1, kHearingLoss = 2, kPersonal = 3 };

    int32_t mode = kBypass;
    int32_t volumeDownstream = 0;
    int32_t reserved = 0;
    int32_t targetSpl = 85;
    int32_t systemSpl = 75;
    int32_t calibration = -66;
    std::array<int32_t, 2> configuration{5, 5};
    IntelHearingTest hearingTest{-628, -628, -628, -628, -628, -628, -628};
    std::array<int32_t, 7> fixedWords{172000, 172000, 172000, 172000, 172000, 172000, 172000};
    int32_t contentDynamicRange = 1;  ///< 0 wide, 1 mid, 2 narrow.
    int32_t maxLowFrequencyGain = 10;
};
static_assert(sizeof(IntelEQModeBlock) == 96);
static_assert(offsetof(IntelEQModeBlock, hearingTest) == 32);
static_assert(offsetof(IntelEQModeBlock, contentDynamicRange) == 88);

/// Puts the two sound-pressure levels and the calibration back to their defaults.
void ResetEQModeLevels(IntelEQModeBlock& block);

/// A missing control leaves its field as it is.
void UpdateVolumeAwareEQ(const QORDspControlMap& map, IntelEQModeBlock& block);
void UpdatePersonalEQ(const QORDspControlMap& map, IntelEQModeBlock& block);

/// Reads up to seven numbers separated by ';'. Values for which the text has none stay as they are.
void ReadHearingTest(const char* name, const QORDspControlMap& map, IntelHearingTest& values);

/// The firmware takes these three as the engine's tuning records hold them.
using IntelGPEQBlob = OrvixAeqRecord;
using IntelCTCBlock = OrvixAmbiDeviceRecord;
using IntelHPEQBlock = OrvixAeqAltFirRecord;
static_assert(sizeof(IntelCTCBlock) == 1056);
static_assert(sizeof(IntelHPEQBlock) == 540);
