// The main parameter block of the Intel firmware in its two forms. The member initialisers are the default image.
//
// A Fill function serves a whole mode: some of its fields go back to their defaults when the mode lacks their control.
// Its Update twin serves a single write, and leaves every field whose control is missing as the DSP had it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QOR_APO_Controller/dsp/intel/IntelDynamicsBlocks.h"
#include "QOR_APO_Controller/dsp/intel/IntelEqBlocks.h"

/// The spatial renderer.
struct IntelAmbiFields {
    int32_t enable = 0;
    int32_t outputGain = kDspUnityQ15;  ///< Linear, Q15.
    int32_t roomIndex = 0;
    int32_t stereoMode = 0;
    int32_t deviceEnable = 0;
};
static_assert(sizeof(IntelAmbiFields) == 20);

struct IntelControlBlockCML {
    int32_t outputDevice = 0;
    int32_t hpfEnable = 0;
    IntelDEFields de;
    int32_t preDownMixerEnable = 0;
    int32_t dcCutEnable = 0;
    int32_t reserved0 = 0;                  ///< Written 0 by every push.
    int32_t bypass = 0;                     ///< 1 switches processing off.
    int32_t masterVolume = kDspFullVolume;  ///< Linear, Q23.
    int32_t bypassGain = 0;                 ///< Thousandths of a dB.
    IntelLCFields lc;
    IntelAmbiFields ambi;
    IntelEQModeBlock vaeq;
    IntelSUBLMFields sublm;
    IntelGEQArea geq;
    IntelAEQBlock aeq;
    int32_t reserved1 = 0;
    int32_t reserved2 = 1;
    int16_t reserved3 = kDspUnityQ15;
    int16_t reserved4 = 0;
    IntelEQModeBlock pereq;
    IntelMBHLBlock mbhl;
};
static_assert(sizeof(IntelControlBlockCML) == 448);
static_assert(offsetof(IntelControlBlockCML, bypass) == 28);
static_assert(offsetof(IntelControlBlockCML, lc) == 40);
static_assert(offsetof(IntelControlBlockCML, ambi) == 52);
static_assert(offsetof(IntelControlBlockCML, vaeq) == 72);
static_assert(offsetof(IntelControlBlockCML, sublm) == 168);
static_assert(offsetof(IntelControlBlockCML, geq) == 200);
static_assert(offsetof(IntelControlBlockCML, aeq) == 232);
static_assert(offsetof(IntelControlBlockCML, pereq) == 264);
static_assert(offsetof(IntelControlBlockCML, mbhl) == 360);

/// The form of the TGL class: TGLV1, ADL and MTL. Fields mean what they do on CML.
struct IntelControlBlockTGL {
    int32_t outputDevice = 0;
    int32_t hpfEnable = 0;
    int32_t preDownMixerEnable = 0;
    int32_t dcCutEnable = 0;
    int32_t reserved0 = 0;
    int32_t bypass = 0;
    int32_t masterVolume = kDspFullVolume;
    int32_t bypassGain = 0;
    IntelGEQArea geq;
    IntelMBHLBlock mbhl;
};
static_assert(sizeof(IntelControlBlockTGL) == 152);
static_assert(offsetof(IntelControlBlockTGL, bypass) == 20);
static_assert(offsetof(IntelControlBlockTGL, geq) == 32);
static_assert(offsetof(IntelControlBlockTGL, mbhl) == 64);

/// Write the default image.
void FillConfigControlsCML(IntelControlBlockCML& block);
void FillConfigControlsTGLV1(IntelControlBlockTGL& block);

template <typename Block>
void SetIntelBypass(bool bypass, Block& block) {
    block.reserved0 = 0;
    block.bypass = bypass ? 1 : 0;
}

/// Whether the mode's own bypass control is on.
bool IsBypassEnabled(const QORDspControlMap& map);

/// The output device, which is kept when missing, the three switches, the volume and the bypass gain.
void FillOutputControlsCML(const QORDspControlMap& map, IntelControlBlockCML& block);
void FillOutputControlsTGLV1(const QORDspControlMap& map, IntelControlBlockTGL& block);
void UpdateOutputControls(const QORDspControlMap& map, IntelControlBlockCML& block);
void UpdateOutputControls(const QORDspControlMap& map, IntelControlBlockTGL& block);

/// Only the room index goes back to its default.
void FillAmbiControls(const QORDspControlMap& map, IntelControlBlockCML& block);
void UpdateAmbiControls(const QORDspControlMap& map, IntelControlBlockCML& block);

/// Both EQs; their sound-pressure levels and calibrations go back to their defaults.
void FillEQModeControls(const QORDspControlMap& map, IntelControlBlockCML& block);

void FillActiveEQControls(const QORDspControlMap& map, IntelControlBlockCML& block);
