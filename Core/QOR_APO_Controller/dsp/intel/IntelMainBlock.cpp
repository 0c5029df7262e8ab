/*
 * Fills and updates the main parameter block in its CML and TGL forms. Templates over the block
 * type hold the output logic once, and the public overloads pick the layout. An update reads the
 * controls over the present values and then checks the ranges; a fill first resets some fields and
 * runs the same update. The caller owns the block, which must be initialised before its first
 * update.
 */
#include "QOR_APO_Controller/dsp/intel/IntelMainBlock.h"

#include <algorithm>

#include "QOR_APO_Controller/dsp/DspControlNames.h"

using namespace QORAPOIntelDSP_Utils;

namespace {

constexpr int32_t kHighestRoomIndex = 2;
constexpr int32_t kHighestStereoMode = 3;

// Reaches the fields by name because their offsets differ: the master volume is at byte 32 on CML
// and at byte 24 on TGL.
template <typename Block>
void UpdateOutput(const QORDspControlMap& map, Block& block) {
    SetIntegerValue(kDspOutputDevice, map, &block.outputDevice, kOptional);
    SetBoolValue(kDspHpfEnable, map, &block.hpfEnable, kOptional);
    SetBoolValue("EFX:Orvix-PreDownMixer Enable", map, &block.preDownMixerEnable, kOptional);
    SetBoolValue("EFX:Orvix-Dc Cut Enable", map, &block.dcCutEnable, kOptional);
    SetDbValue(kDspMasterVolume, map, &block.masterVolume, kTenthsOfDb, kQ23In32, kOptional);
    SetIntegerValue(kDspBypassGain, map, &block.bypassGain, kOptional);

    ReplaceOutside(block.outputDevice, 0, 1, 0);
    // A bad value switches this stage on, as it does the DC cut, while the high-pass filter goes
    // off.
    ReplaceOutside(block.preDownMixerEnable, 0, 1, 1);
    ReplaceOutside(block.hpfEnable, 0, 1, 0);
    ReplaceOutside(block.dcCutEnable, 0, 1, 1);
    ReplaceOutside(block.bypassGain, -kDspBypassGainLimit, kDspBypassGainLimit, 0);
    // Any volume outside the range becomes full volume, a negative one included.
    ReplaceOutside(block.masterVolume, 0, kDspFullVolume, kDspFullVolume);
}

template <typename Block>
void FillOutput(const QORDspControlMap& map, Block& block) {
    // The resets must precede the update, or they would wipe out the controls just read. The
    // output device is not among them.
    block.hpfEnable = 0;
    block.preDownMixerEnable = 0;
    block.dcCutEnable = 0;
    block.masterVolume = kDspFullVolume;
    block.bypassGain = 0;
    UpdateOutput(map, block);
}

}  // namespace

void FillConfigControlsCML(IntelControlBlockCML& block) {
    // Assigns the member initialisers, not plain zeros: the master volume becomes full, for
    // example.
    block = {};
}

void FillConfigControlsTGLV1(IntelControlBlockTGL& block) {
    block = {};
}

bool IsBypassEnabled(const QORDspControlMap& map) {
    int32_t enabled = 0;
    SetBoolValue(kDspBypassEnable, map, &enabled, kOptional);
    return enabled != 0;
}

void FillOutputControlsCML(const QORDspControlMap& map, IntelControlBlockCML& block) {
    FillOutput(map, block);
}

void FillOutputControlsTGLV1(const QORDspControlMap& map, IntelControlBlockTGL& block) {
    FillOutput(map, block);
}

void UpdateOutputControls(const QORDspControlMap& map, IntelControlBlockCML& block) {
    UpdateOutput(map, block);
}

void UpdateOutputControls(const QORDspControlMap& map, IntelControlBlockTGL& block) {
    UpdateOutput(map, block);
}

void FillAmbiControls(const QORDspControlMap& map, IntelControlBlockCML& block) {
    block.ambi.roomIndex = 0;
    UpdateAmbiControls(map, block);
}

void UpdateAmbiControls(const QORDspControlMap& map, IntelControlBlockCML& block) {
    IntelAmbiFields& ambi = block.ambi;
    SetBoolValue("EFX:Orvix-AMBI Enable", map, &ambi.enable, kOptional);
    SetIntegerValue(kDspStereoMode, map, &ambi.stereoMode, kOptional);
    SetIntegerValue("EFX:Orvix-AMBI Room Index", map, &ambi.roomIndex, kOptional);
    SetBoolValue("EFX:Orvix-AMBI Device Enable", map, &ambi.deviceEnable, kOptional);
    SetDbValue("EFX:Orvix-AMBI Output Gain", map, &ambi.outputGain, kTenthsOfDb, kQ15In32, kOptional);

    // Capped, not replaced: a room index of 5 becomes 2, whereas a stereo mode of 5 goes back to
    // 0.
    ambi.roomIndex = std::min(ambi.roomIndex, kHighestRoomIndex);
    ReplaceOutside(ambi.enable, 0, 1, 0);
    ReplaceOutside(ambi.deviceEnable, 0, 1, 0);
    // The 32-bit field can hold a gain above unity until this check. A control of 60, +6 dB, is a
    // factor of about 2 and ends at unity.
    ReplaceOutside(ambi.outputGain, 0, kDspUnityQ15, kDspUnityQ15);
    ReplaceOutside(ambi.stereoMode, 0, kHighestStereoMode, 0);
}

void FillEQModeControls(const QORDspControlMap& map, IntelControlBlockCML& block) {
    // Reset before the update, so that a level control in the map still wins. The mode and the
    // hearing test are not reset.
    ResetEQModeLevels(block.vaeq);
    UpdateVolumeAwareEQ(map, block.vaeq);
    ResetEQModeLevels(block.pereq);
    UpdatePersonalEQ(map, block.pereq);
}

void FillActiveEQControls(const QORDspControlMap& map, IntelControlBlockCML& block) {
    FillAeqBlock<Converters>(map, block.aeq);
}
