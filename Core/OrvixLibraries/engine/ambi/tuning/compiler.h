// The tuning compiler: raw tunings in, chunks at the device's sample rate out.
//
// Raw chunks must be 4-byte aligned, and the compiler and every output buffer 32-byte aligned. The size and compile
// calls only read the compiler, so several may run at once. A compile that fails may have written a part of its output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

struct AmbiTuningCompilerConfig {
    uint32_t deviceRate;  ///< Hz, 1000 to 1000000.
};

/// Lives in kAmbiTuningCompilerBytes of the caller's memory.
struct AmbiTuningCompiler;
constexpr size_t kAmbiTuningCompilerBytes = 123072;

/// Summary of a raw SPAC.
struct AmbiSpatialInfo {
    uint32_t sampleRate;
    uint32_t channelCount;
    uint32_t filterSetMask;        ///< Bits 0 and 1 only.
    const uint32_t* speakerCodes;  ///< Inside the chunk; null when it lists no speaker.
    uint32_t totalSize;
};

QorAmbiResult ambiTuningCompilerInit(void* memory, const AmbiTuningCompilerConfig* config);
QorAmbiResult ambiTuningCompilerDeinit(void* compiler);

/// Validates a SPAC and gives the bytes of the CHAN that it compiles to.
QorAmbiResult ambiTuningGetSpatialSize(const void* compiler, const void* spac, uint64_t* size);

/// `out` must hold what the size query says.
QorAmbiResult ambiTuningCompileSpatial(const void* compiler, const void* spac, void* out);

/// For a SPAC that has compiled: it checks only that what it reads lies inside the chunk.
QorAmbiResult ambiTuningGetSpatialInfo(const void* spac, AmbiSpatialInfo* info);

/// Validates an RDEV and gives the bytes of the DEVP that it compiles to.
QorAmbiResult ambiTuningGetDeviceSize(const void* compiler, const void* rdev, uint64_t* size);

/// `out` must hold what the size query says.
QorAmbiResult ambiTuningCompileDevice(const void* compiler, const void* rdev, void* out);
