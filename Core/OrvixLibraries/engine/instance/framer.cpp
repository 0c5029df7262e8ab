#include "engine/instance/framer.h"

#include <algorithm>

#include "engine/dsp/result_check.h"
#include "engine/instance/sample_convert.h"

namespace {

void placeCursors(OrvixFramer* framer) {
    for (uint32_t channel = 0; channel < framer->inputChannels; ++channel) {
        framer->inputCursor[channel] = framer->inputBase[channel] + framer->filled;
    }
    for (uint32_t channel = 0; channel < framer->outputChannels; ++channel) {
        framer->outputCursor[channel] = framer->outputBase[channel] + framer->filled;
    }
}

void silence(float* const* buffers, uint32_t firstChannel, uint32_t endChannel, uint32_t frames) {
    for (uint32_t channel = firstChannel; channel < endChannel; ++channel) {
        std::fill_n(buffers[channel], frames, 0.0F);
    }
}

OrvixResult handOut(OrvixFramer* framer, void** dst, int32_t dstStride, uint32_t dstFormat, uint32_t frames) {
    ORVIX_RETURN_IF_FAILED(orvixConvertSamples(framer->outputCursor, 1, kOrvixFormatFloat, dst, dstStride, dstFormat,
                                               framer->outputChannels, frames));
    framer->pending -= frames;
    return kOrvixOk;
}

}  // namespace

void orvixFramerInit(OrvixFramer* framer, void** inputCursorTable, void** outputCursorTable, float** inputBaseTable,
                     float** outputBaseTable, uint32_t blockSize) {
    *framer = {.framing = 1,
               .blockSize = blockSize,
               .inputBase = inputBaseTable,
               .outputBase = outputBaseTable,
               .inputCursor = inputCursorTable,
               .outputCursor = outputCursorTable,
               .pending = blockSize};
}

void orvixFramerBind(OrvixFramer* framer, uint32_t inputChannels, uint32_t outputChannels, float* const* inputs,
                     float* const* outputs) {
    silence(inputs, framer->inputChannels, inputChannels, framer->blockSize);
    silence(outputs, framer->outputChannels, outputChannels, framer->blockSize);
    framer->inputChannels = inputChannels;
    framer->outputChannels = outputChannels;
    std::copy_n(inputs, inputChannels, framer->inputBase);
    std::copy_n(outputs, outputChannels, framer->outputBase);
    placeCursors(framer);
}

void orvixFramerSetMode(OrvixFramer* framer, uint32_t value, uint32_t* framingLatency, uint32_t* frameGranularity) {
    const uint32_t framing = value != 0 ? 1 : 0;
    if (framing != framer->framing) {
        framer->framing = framing;
        orvixFramerRestart(framer);
    }
    *framingLatency = framing != 0 ? framer->blockSize : 0;
    *frameGranularity = framing != 0 ? 1 : framer->blockSize;
}

bool orvixFramerIsBlockReady(const OrvixFramer* framer) {
    return framer->pending == 0 && framer->filled == framer->blockSize;
}

void orvixFramerStartBlock(OrvixFramer* framer) {
    framer->filled = 0;
    framer->pending = framer->blockSize;
    placeCursors(framer);
    silence(framer->outputBase, 0, framer->outputChannels, framer->blockSize);
}

void orvixFramerRestart(OrvixFramer* framer) {
    orvixFramerStartBlock(framer);
    if (framer->framing == 0) {
        framer->pending = 0;
    }
}

OrvixResult orvixFramerPush(OrvixFramer* framer, void** src, int32_t srcStride, uint32_t srcFormat, void** dst,
                            int32_t dstStride, uint32_t dstFormat, int32_t* remaining) {
    if (*remaining < 0) {
        return kOrvixErrArgument;
    }
    const uint32_t frames = std::min<uint32_t>(framer->blockSize - framer->filled, *remaining);
    if (framer->framing == 0 && frames != framer->blockSize) {
        return kOrvixErrArgument;
    }
    ORVIX_RETURN_IF_FAILED(orvixCheckSamples(src, srcFormat, framer->inputChannels));
    ORVIX_RETURN_IF_FAILED(orvixCheckSamples(dst, dstFormat, framer->outputChannels));

    ORVIX_RETURN_IF_FAILED(orvixConvertSamples(src, srcStride, srcFormat, framer->inputCursor, 1, kOrvixFormatFloat,
                                               framer->inputChannels, frames));
    framer->filled += frames;
    *remaining -= frames;
    return framer->framing != 0 ? handOut(framer, dst, dstStride, dstFormat, frames) : kOrvixOk;
}

OrvixResult orvixFramerPull(OrvixFramer* framer, void** dst, int32_t dstStride, uint32_t dstFormat) {
    return framer->framing != 0 ? kOrvixOk : handOut(framer, dst, dstStride, dstFormat, framer->pending);
}
