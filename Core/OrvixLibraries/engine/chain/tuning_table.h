// The one table of the parameters that make up a tuning: where each is kept, how wide it is and which values it takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/orvix.h"

/// Everything that an instance records: the tuning, and what a tuning does not carry.
struct OrvixStoredTuning {
    OrvixTuning tuning;
    uint32_t geqBandTypeCopy;  ///< The band type that goes with `geqRight`.
    OrvixGeqSettings geqRight;
    int32_t balance;
};
static_assert(offsetof(OrvixStoredTuning, tuning.settings) == 0, "A place serves a bare tuning and bare settings too");

/// Bytes of an OrvixStoredTuning.
struct OrvixTuningPlace {
    size_t offset;
    size_t size;
};

#define ORVIX_PLACE_OF(member) \
    (OrvixTuningPlace{offsetof(OrvixStoredTuning, member), sizeof(OrvixStoredTuning::member)})

struct OrvixTuningEntry {
    enum Kind : uint8_t {
        kValue,       ///< One 16-bit number, or one or more 32-bit numbers, each within `min`..`max`.
        kSettings,    ///< A record whose fields have entries of their own.
        kStageBlock,  ///< A member of OrvixStageBlocks.
    };

    OrvixParamId id;
    OrvixTuningPlace place;
    int32_t min;
    int32_t max;
    OrvixResult refusal;
    Kind kind;
    uint8_t geqBands;   ///< Of a graphic EQ's entries, where the two band types share their places; else 0.
    bool zeroInRecord;  ///< Inside a record the value may be 0, which leaves the setting as it is.

    bool accepts(int64_t number) const { return number >= min && number <= max; }
};

std::span<const OrvixTuningEntry> orvixTuningEntries();

/// Null for an id that is no part of a tuning. The state blob has no entry either.
const OrvixTuningEntry* orvixFindTuningEntry(OrvixParamId id);
