// The equaliser of the output stage: per channel a delay, a FIR and biquad sections, each of them optional.
#pragma once

#include "engine/ambi/dsp/biquad.h"
#include "engine/ambi/dsp/convolver_bank.h"
#include "engine/ambi/dsp/delay_line.h"
#include "engine/ambi/render/output_stage.h"
#include "engine/ambi/tuning/device_chunks.h"

struct AmbiDeviceEqChannel {
    AmbiDelayLine delay;
    AmbiBiquad* sections = nullptr;
    uint32_t sectionCount = 0;
};

struct AmbiDeviceEq {
    uint32_t blockSize = 0;
    AmbiDeviceEqChannel channels[kAmbiEarCount];
    AmbiConvolverBank firs;  ///< A bank of one channel whose two filters get different inputs.
    bool hasFir = false;
};

/// Checks a GPEQ against the configuration and takes the equaliser's memory from the arena.
QorAmbiResult ambiDeviceEqLayOut(AmbiDeviceEq& eq, const AmbiOutputConfig& config, const AmbiEqChunk& chunk,
                                 AmbiArena& arena);

/// Builds an equaliser that was laid out for the same chunk in real memory.
QorAmbiResult ambiDeviceEqInit(AmbiDeviceEq& eq, const AmbiEqChunk& chunk);

void ambiDeviceEqProcess(AmbiDeviceEq& eq, float* const channels[kAmbiEarCount]);
void ambiDeviceEqClear(AmbiDeviceEq& eq);
