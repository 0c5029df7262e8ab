// The graphic EQ of one channel: ten octave bands from 31 Hz, or five half-decade bands from 100 Hz.
//
// A changed setting is designed at once and swept in by the processing side, one filter section after the other, in
// about 100 ms (ten bands) or 67 ms (five). One thread may set parameters while another processes; every other
// operation needs the instance to itself. Operations without a five-band name serve both variants.
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"

struct OrvixGeq;

/// What the shelves beyond the outer bands do.
enum OrvixGeqBandType : uint32_t {
    kOrvixGeqShelvesFollowLower = 0,  ///< Each takes the lower gain of the two bands next to it.
    kOrvixGeqShelvesFlat = 1,
    kOrvixGeqShelvesFollowEdge = 2,
};

uint32_t orvixGeqGetSize();
uint32_t orvixGeq5GetSize();

/// Creates an enabled, flat EQ in `block`, or without one in memory from `alloc`.
OrvixResult orvixGeqCreate(OrvixGeq** out, void* block, OrvixAllocFn alloc, void* ctx);
OrvixResult orvixGeq5Create(OrvixGeq** out, void* block, OrvixAllocFn alloc, void* ctx);

/// Binds the tables of 32000, 44100 or 48000 Hz; settings are heard only after this. Another family than before
/// redesigns the filters and installs them without a sweep.
OrvixResult orvixGeqLoadRateTables(OrvixGeq* geq, uint32_t familyRate);

/// Enabled and flat. Ahead of the first block and of any other change, this takes effect without a sweep.
OrvixResult orvixGeqSetDefaults(OrvixGeq* geq);

/// Clears the filter states; a sweep goes on.
OrvixResult orvixGeqReset(OrvixGeq* geq);
OrvixResult orvixGeq5Reset(OrvixGeq* geq);

/// The variant's left and right ids mean the same. Unknown ids answer kOrvixOk and do nothing.
OrvixResult orvixGeqSetParam(OrvixGeq* geq, OrvixParamId id, const void* value);
OrvixResult orvixGeq5SetParam(OrvixGeq* geq, OrvixParamId id, const void* value);
OrvixResult orvixGeqGetParam(const OrvixGeq* geq, OrvixParamId id, void* out);
OrvixResult orvixGeq5GetParam(const OrvixGeq* geq, OrvixParamId id, void* out);

/// Direct setters; they refuse with kOrvixErrCommonRange. A disabled EQ still applies its input gain.
OrvixResult orvixGeqSetEnable(OrvixGeq* geq, uint32_t enable);
OrvixResult orvixGeqSetInputGain(OrvixGeq* geq, int32_t q15);
OrvixResult orvixGeqSetBandGain(OrvixGeq* geq, int32_t band, int32_t q12);
OrvixResult orvixGeqSetBandType(OrvixGeq* geq, uint32_t bandType);

uint32_t orvixGeqGetEnable(const OrvixGeq* geq);
int16_t orvixGeqGetInputGain(const OrvixGeq* geq);

/// Q12; `band` must be one of the variant's.
int16_t orvixGeqGetBandGain(const OrvixGeq* geq, int32_t band);

/// In place. `scratch` holds `n` floats.
OrvixResult orvixGeqProcess(OrvixGeq* geq, float* buffer, int32_t n, void* scratch);
