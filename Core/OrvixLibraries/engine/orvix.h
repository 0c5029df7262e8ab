// The effects engine: the whole public API.
//
// The engine takes no locks and starts no threads. An instance serves one caller at a time; separate instances share
// nothing that changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"

struct OrvixInstance;

/// The integer formats are signed; all but the last take 32 bits a sample, right-aligned.
enum OrvixSampleFormat : uint32_t {
    kOrvixFormatFloat = 0,  ///< Full scale is 1.0.
    kOrvixFormatInt32 = 1,
    kOrvixFormatInt24In32 = 2,
    kOrvixFormatInt16In32 = 3,
    kOrvixFormatInt16 = 4,
};

/// Allocates an instance with the default settings: stereo, 48000 Hz, framing on. This is the only allocation that the
/// instance ever makes. `*out` is null after a failure.
///
/// Set kOrvixParamSampleRate before processing, even to 48000, and again after kOrvixParamDefaults: until then the
/// compressor-limiter takes its input at half level.
OrvixResult orvixCreate(OrvixInstance** out);

/// Releases an instance that orvixCreate() made.
OrvixResult orvixDestroy(OrvixInstance* instance);

/// Bytes that orvixInit() needs.
size_t orvixGetSize();

/// Builds an instance in the caller's memory: orvixGetSize() bytes, aligned to 8, that stay where they are.
OrvixResult orvixInit(OrvixInstance* block);

/// Writes the value of `id` to `out`, which points to an object of the id's type. The build information and the version
/// need no instance.
OrvixResult orvixGetParam(OrvixInstance* instance, OrvixParamId id, void* out);

/// Sets `id` from an object of the id's type; `value` may be null for a command. A tuning change is recorded first and
/// reaches the audio at once, unless the instance is held (kOrvixParamHoldState) or fades (kOrvixParamFadeOnChange).
OrvixResult orvixSetParam(OrvixInstance* instance, OrvixParamId id, const void* value);

/// Runs `frames` frames through the engine. `in` and `out` hold a pointer for each input and output channel and may
/// be the same; a stride counts samples, so interleaved audio has the channel count as its stride. The formats
/// are OrvixSampleFormat codes.
///
/// With framing on, any frame count is welcome and the output is one block late. With framing off, the count must be a
/// multiple of kOrvixBlockFrames. Never allocates, and leaves the floating-point modes as it found them.
///
/// A float sample that is NaN, subnormal or more than 256 times full scale counts as silence.
OrvixResult orvixProcess(OrvixInstance* instance, void* const* in, uint32_t inStride, uint32_t inFormat,
                         void* const* out, uint32_t outStride, uint32_t outFormat, int32_t frames);
