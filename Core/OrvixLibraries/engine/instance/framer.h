// Block framer: turns the caller's frames, in any number and format, into the chain's blocks of planar floats and back.
//
// With framing on, every frame that goes in takes one frame of the previous block's output out. With framing off, the
// caller brings whole blocks and pulls each one once it is processed.
#pragma once

#include <cstdint>

#include "engine/orvix.h"

/// The four tables belong to the framer's owner and have kOrvixMaxChannels entries.
struct OrvixFramer {
    uint32_t framing;
    uint32_t blockSize;
    uint32_t inputChannels;
    uint32_t outputChannels;
    float** inputBase;
    float** outputBase;
    void** inputCursor;
    void** outputCursor;
    uint32_t filled;   ///< Frames of the current input block received so far.
    uint32_t pending;  ///< Frames of processed output not yet handed out.
};

/// Framing on, at the start of a block, with no channel bound.
void orvixFramerInit(OrvixFramer* framer, void** inputCursorTable, void** outputCursorTable, float** inputBaseTable,
                     float** outputBaseTable, uint32_t blockSize);

/// Names the block buffers. The position within the block is kept, and a channel that joins starts out silent.
void orvixFramerBind(OrvixFramer* framer, uint32_t inputChannels, uint32_t outputChannels, float* const* inputs,
                     float* const* outputs);

/// Turns framing off (0) or on, and reports the delay in frames and the number that divides every frame count. A change
/// restarts the block.
void orvixFramerSetMode(OrvixFramer* framer, uint32_t value, uint32_t* framingLatency, uint32_t* frameGranularity);

/// True when the input block is full and the previous output is gone.
bool orvixFramerIsBlockReady(const OrvixFramer* framer);

/// Call before processing a ready block: rewinds the cursors and silences the output buffers.
void orvixFramerStartBlock(OrvixFramer* framer);

/// Drops the frames collected so far and the output not yet handed out.
void orvixFramerRestart(OrvixFramer* framer);

/// Takes as many of the `*remaining` frames as the block has room for and, with framing on, hands out as many. Advances
/// the entries of `src` and `dst` and lowers `*remaining`. After an error nothing has changed.
OrvixResult orvixFramerPush(OrvixFramer* framer, void** src, int32_t srcStride, uint32_t srcFormat, void** dst,
                            int32_t dstStride, uint32_t dstFormat, int32_t* remaining);

/// With framing off, hands out the processed block; with framing on, does nothing.
OrvixResult orvixFramerPull(OrvixFramer* framer, void** dst, int32_t dstStride, uint32_t dstFormat);
