// A delay of whole samples over a circular buffer in the caller's memory.
#pragma once

#include <cstdint>

#include "engine/ambi/math/result.h"

struct AmbiDelayLine {
    float* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t length = 0;    ///< The delay; 0 passes samples through.
    uint32_t position = 0;  ///< The next sample to leave, and to be replaced.
};

AmbiDelayLine* ambiDelayLineConstruct(AmbiDelayLine* line);
QorAmbiResult ambiDelayLineGetSize(uint32_t capacity, uint64_t* size);

/// Gives the line its 32-byte aligned buffer, and no delay.
QorAmbiResult ambiDelayLineAttach(AmbiDelayLine* line, uint32_t capacity, float* memory);

/// Restarts the line from silence with a delay of at most its capacity.
QorAmbiResult ambiDelayLineSetLength(AmbiDelayLine* line, uint32_t length);

/// Attaches `memory` and uses all of it.
QorAmbiResult ambiDelayLineInit(AmbiDelayLine* line, uint32_t length, float* memory);

void ambiDelayLineClear(AmbiDelayLine* line);
void ambiDelayLineProcess(AmbiDelayLine* line, uint32_t count, float* samples);

/// The sample that the next step returns. The length must not be 0.
inline float ambiDelayLinePeek(const AmbiDelayLine& line) {
    return line.buffer[line.position];
}

/// One sample in, one out. The length must not be 0.
inline float ambiDelayLineStep(AmbiDelayLine& line, float input) {
    const float output = ambiDelayLinePeek(line);
    line.buffer[line.position] = input;
    line.position = line.position + 1 == line.length ? 0 : line.position + 1;
    return output;
}
