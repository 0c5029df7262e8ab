// A delay line of the room reverb, damped by as much as the room loses during its length.
#pragma once

#include "engine/ambi/dsp/biquad.h"
#include "engine/ambi/dsp/delay_line.h"

constexpr float kAmbiNotGiven = -1;

/// Times to -60 dB, in ms, and the corners between the three bands, in Hz. Without both corners the longest time holds
/// for all frequencies; without any time there is no damping.
struct AmbiDecayWords {
    float lowDecay = kAmbiNotGiven;
    float lowCorner = kAmbiNotGiven;
    float midDecay = kAmbiNotGiven;
    float highCorner = kAmbiNotGiven;
    float highDecay = kAmbiNotGiven;
};

struct AmbiReverbLine {
    AmbiDelayLine delay;
    AmbiBiquad absorption;
    bool threeBand = false;  ///< Whether `absorption` damps the line, or else `broadbandGain`.
    float broadbandGain = 1;
};

/// Restarts an attached line from silence with this length and damping.
QorAmbiResult ambiReverbLineSetUp(AmbiReverbLine& line, uint32_t length, float rate, const AmbiDecayWords& decay);

void ambiReverbLineClear(AmbiReverbLine& line);

inline float ambiReverbLineStep(AmbiReverbLine& line, float input) {
    const float damped = line.threeBand ? ambiBiquadStep(line.absorption, input) : input * line.broadbandGain;
    return line.delay.length != 0 ? ambiDelayLineStep(line.delay, damped) : damped;
}
