// The room reverb: a feedback delay network of 4, 8 or 16 damped lines around a Hadamard matrix (Jot and Chaigne,
// 1991), with an input equaliser, an all-pass diffuser before the first four lines, a pre-delay, and a high-pass that
// keeps the bass of its output in the middle.
#pragma once

#include "engine/ambi/render/reverb_design.h"
#include "engine/ambi/render/reverb_line.h"
#include "engine/ambi/tuning/spatial_chunks.h"

constexpr uint32_t kAmbiReverbMaxLines = 16;
constexpr uint32_t kAmbiReverbDiffuserLines = 4;

/// The dimensions that a set of room words leads to; lengths and capacities are in samples.
struct AmbiReverbSummary {
    float rate;
    uint32_t lineCount;
    uint32_t lineLength[kAmbiReverbMaxLines];
    uint32_t preDelayCapacity;
    uint32_t diffuserCapacity;

    /// The pre-delay counts to the first reflection, so the shortest line is part of it. Where that line alone is too
    /// long, the output is taken from the lines' inputs.
    bool tapsBeforeDelay;
};

/// Arrays of two are left and right.
struct AmbiRoomReverb {
    float lineOut[kAmbiReverbMaxLines] = {};  ///< What left the lines at the previous sample.
    float feedback[kAmbiReverbMaxLines][kAmbiReverbMaxLines] = {};
    float taps[2][kAmbiReverbMaxLines] = {};  ///< How each side spreads over the lines, and is collected from them.
    uint32_t lineCount = 0;
    AmbiReverbLine preDelay[2];
    AmbiReverbLine line[kAmbiReverbMaxLines];
    AmbiReverbLine diffuser[kAmbiReverbDiffuserLines];
    float sampleRate = 0;           ///< 0 while the reverb is not initialised.
    AmbiBiquad inputShelves[2][2];  ///< Per side, the high shelf and then the low shelf.
    float inputGain = 1;
    AmbiDesignedBiquad sideHighPass;
    bool sideBypass = true;
    bool tapsBeforeDelay = false;
};

QorAmbiResult ambiReverbAnalyse(const AmbiReverbWords* words, uint32_t rate, AmbiReverbSummary* summary);
QorAmbiResult ambiReverbGetSize(const AmbiReverbWords* words, uint32_t rate, uint64_t* size);

/// `words` have passed ambiTuningValidateRoom. `memory` is 32-byte aligned and stays in use.
QorAmbiResult ambiReverbInit(AmbiRoomReverb* reverb, const AmbiReverbWords* words, uint32_t rate, void* memory);

/// Replaces the two send signals by their reverberation. Only for an initialised reverb.
void ambiReverbProcess(AmbiRoomReverb* reverb, uint32_t blockSize, float* left, float* right);

void ambiReverbClear(AmbiRoomReverb* reverb);
void ambiReverbRelease(AmbiRoomReverb* reverb);
