// The get and set of a stage whose ids are the fields of its settings record, from one table with a row per id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/dsp/param_value.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"

inline constexpr int32_t kOrvixNoUpperLimit = std::numeric_limits<int32_t>::max();

/// The ids of a stage, and how it answers a call that it cannot serve.
struct OrvixParamBlock {
    OrvixParamId first;
    OrvixParamId last;
    OrvixResult nullStage;
    OrvixResult foreignId;

    OrvixResult check(const void* stage, OrvixParamId id, const void* value) const {
        if (stage == nullptr) {
            return nullStage;
        }
        if (value == nullptr) {
            return kOrvixErrArgument;
        }
        return id >= first && id <= last ? kOrvixOk : foreignId;
    }
};

template <class Stage>
struct OrvixParamRow {
    size_t offset;  ///< Of the field in the settings record.
    size_t width;   ///< 2 or 4 bytes. Values are compared as signed, so a huge unsigned one lies below `min`.
    int32_t min;
    int32_t max;
    OrvixResult refusal;
    void (*apply)(Stage* stage, int32_t value);

    OrvixResult set(Stage* stage, const void* value) const {
        const int32_t word = width == sizeof(int16_t) ? orvixReadValue<int16_t>(value) : orvixReadValue<int32_t>(value);
        if (word < min || word > max) {
            return refusal;
        }
        apply(stage, word);
        return kOrvixOk;
    }

    void get(const void* settings, void* out) const {
        std::memcpy(out, static_cast<const std::byte*>(settings) + offset, width);
    }
};

/// A stage's typed setter as the `apply` of a row, whose range lies within the setter's.
template <auto kSetter, class Stage>
void orvixApplyWith(Stage* stage, int32_t value) {
    kSetter(stage, value);
}

/// Applies a settings record in id order, and stops at the first refusal.
template <class Stage, size_t kCount>
OrvixResult orvixSetAllRows(const OrvixParamRow<Stage> (&rows)[kCount], Stage* stage, const void* settings) {
    for (const auto& row : rows) {
        if (const OrvixResult result = row.set(stage, static_cast<const std::byte*>(settings) + row.offset);
            result != kOrvixOk) {
            return result;
        }
    }
    return kOrvixOk;
}

/// Copies the fields of a settings record, and leaves the unused bytes of `out` as they are.
template <class Stage, size_t kCount>
void orvixGetAllRows(const OrvixParamRow<Stage> (&rows)[kCount], const void* settings, void* out) {
    for (const auto& row : rows) {
        row.get(settings, static_cast<std::byte*>(out) + row.offset);
    }
}

/// `index` counts from the first id of the stage; any index beyond the rows stands for the whole record.
template <class Stage, size_t kCount>
OrvixResult orvixSetRowOrAll(const OrvixParamRow<Stage> (&rows)[kCount], Stage* stage, size_t index,
                             const void* value) {
    return index < kCount ? rows[index].set(stage, value) : orvixSetAllRows(rows, stage, value);
}

template <class Stage, size_t kCount>
void orvixGetRowOrAll(const OrvixParamRow<Stage> (&rows)[kCount], const void* settings, size_t index, void* out) {
    if (index < kCount) {
        rows[index].get(settings, out);
    } else {
        orvixGetAllRows(rows, settings, out);
    }
}

/// The frame of a typed setter of the loudness control and the band splitter: it runs `apply` when the stage exists
/// and the value is in range.
template <class Apply>
OrvixResult orvixSetIf(const void* stage, bool inRange, Apply apply) {
    if (stage == nullptr) {
        return kOrvixErrNoMemory;
    }
    if (!inRange) {
        return kOrvixErrRange;
    }
    apply();
    return kOrvixOk;
}
