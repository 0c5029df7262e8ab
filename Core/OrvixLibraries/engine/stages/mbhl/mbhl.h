// MBHL, the chain's last dynamics stage: a full-band or three-band compressor, then the hard limiter with distortion
// prevention around it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"
#include "engine/stages/mbhl/comp_band.h"

enum OrvixMbhlMode : uint32_t {
    kOrvixMbhlHlOnly = 0,
    kOrvixMbhlCompressorLimiter = 1,  ///< One compressor, with the low band's settings.
    kOrvixMbhlImprovedEnvelope = 2,   ///< Three bands.
};

struct OrvixMbhlBand {
    float attack;  ///< ms.
    float decay;   ///< ms.
    int32_t thresholdRaw;
    int32_t ratioRaw;
    int32_t makeupRaw;
    OrvixCompBandParams params;
};

struct OrvixHardLimiter;
struct OrvixMbhlState;

struct OrvixMbhl {
    uint32_t enable;       ///< At 0 the signal is only delayed and scaled by `outputGain`, and keeps its headroom.
    uint32_t sampleRate;   ///< 0 until a rate is selected.
    uint32_t mode;         ///< An OrvixMbhlMode.
    float preGain;         ///< 0.5 from the defaults until the next rate selection, then 1.
    float referenceLevel;  ///< The input level that stands for full scale.
    float boost;
    float outputGain;
    uint32_t lowCross;  ///< Hz; only reported. The filters come from the crossover record, or lie at 300 and 2000 Hz.
    uint32_t midCross;
    std::array<OrvixMbhlBand, kOrvixMbhlBands> bands;
    uint32_t dpEnable;
    int16_t outputGainQ15;
    int16_t anticlipLevelQ15;
    uint32_t boostRaw;
    OrvixMbhlState* state;
    OrvixHardLimiter* limiter;
};

uint32_t orvixMbhlGetSize();

/// Creates the stage in `block`, or without one in memory from `alloc`, and applies the defaults.
OrvixResult orvixMbhlCreate(OrvixMbhl** out, void* block, OrvixAllocFn alloc, void* ctx);

/// Clears the compressors, rebuilds what depends on the rate from the stored settings, turns distortion prevention
/// off and drops its record.
void orvixMbhlSelect32k(OrvixMbhl* mbhl);
void orvixMbhlSelect44k(OrvixMbhl* mbhl);
void orvixMbhlSelect48k(OrvixMbhl* mbhl);

/// Clears signal state only.
void orvixMbhlReset(OrvixMbhl* mbhl);

/// Ends with the hard limiter's defaults, so its maximum gain is 1 until the boost or the reference level is set.
void orvixMbhlSetDefaults(OrvixMbhl* mbhl);

/// In place; `n` is a multiple of 64. `scratch` holds 6n + 344 floats.
void orvixMbhlProcess(OrvixMbhl* mbhl, float* left, float* right, void* scratch, uint32_t n);

/// The hard limiter's latency. An enabled compressor mode adds kOrvixCompLatency.
int32_t orvixMbhlGetLatency(const OrvixMbhl* mbhl);

uint32_t orvixMbhlGetBoost(const OrvixMbhl* mbhl);      ///< Q20.
int16_t orvixMbhlGetOutputGain(const OrvixMbhl* mbhl);  ///< Q15.

/// A mode outside 0..2 is refused, and the nearest one taken all the same.
OrvixResult orvixMbhlSetMode(OrvixMbhl* mbhl, int32_t mode);

OrvixResult orvixMbhlSetAnticlipLevel(OrvixMbhl* mbhl, int16_t q15);

/// Q20, clamped to a gain of 0.0039 to 2000.
OrvixResult orvixMbhlSetBoost(OrvixMbhl* mbhl, uint32_t raw);

/// Clamped to 0.0017..1. Moves the thresholds and the limiter's maximum gain.
OrvixResult orvixMbhlSetReferenceLevel(OrvixMbhl* mbhl, float level);

/// The ids from kOrvixParamMbhlEnable to kOrvixParamMbhlAll. A crossover record with a shift of 32 or more is refused
/// with kOrvixErrArgument.
OrvixResult orvixMbhlGetParam(const OrvixMbhl* mbhl, OrvixParamId id, void* out);
OrvixResult orvixMbhlSetParam(OrvixMbhl* mbhl, OrvixParamId id, const void* value);
