#include "engine/ambi/dsp/delay_line.h"

#include <algorithm>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"

AmbiDelayLine* ambiDelayLineConstruct(AmbiDelayLine* line) {
    *line = {};
    return line;
}

QorAmbiResult ambiDelayLineGetSize(uint32_t capacity, uint64_t* size) {
    if (capacity == 0) {
        return kAmbiBadCount;
    }
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    *size = ambiAlignedSize(capacity * sizeof(float));
    return kAmbiOk;
}

QorAmbiResult ambiDelayLineAttach(AmbiDelayLine* line, uint32_t capacity, float* memory) {
    if (capacity == 0) {
        return kAmbiBadCount;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));
    *line = {.buffer = memory, .capacity = capacity};
    return kAmbiOk;
}

QorAmbiResult ambiDelayLineSetLength(AmbiDelayLine* line, uint32_t length) {
    if (length > line->capacity) {
        return kAmbiOutOfRange;
    }
    line->length = length;
    ambiDelayLineClear(line);
    return kAmbiOk;
}

QorAmbiResult ambiDelayLineInit(AmbiDelayLine* line, uint32_t length, float* memory) {
    AMBI_RETURN_IF_FAILED(ambiDelayLineAttach(line, length, memory));
    return ambiDelayLineSetLength(line, length);
}

void ambiDelayLineClear(AmbiDelayLine* line) {
    if (line->buffer != nullptr) {
        QorAmbiMathZero32f(line->buffer, line->length);
    }
    line->position = 0;
}

void ambiDelayLineProcess(AmbiDelayLine* line, uint32_t count, float* samples) {
    if (line->length == 0) {
        return;
    }
    for (uint32_t done = 0; done < count;) {
        const uint32_t run = std::min(count - done, line->length - line->position);
        std::swap_ranges(samples + done, samples + done + run, line->buffer + line->position);
        line->position = line->position + run == line->length ? 0 : line->position + run;
        done += run;
    }
}
