#pragma once

#include <cstddef>
#include <cstdint>

/// How a control's integer relates to its real value. The numbers are those of the type library's QOR_VEK_SCALE.
enum class QORControlScale : uint32_t {
    kNone = 0,
    kEnum = 1,
    kBy100 = 2,
    kDb = 3,
    kCustom = 4,
    kString = 5,
    kCount = 6,  ///< No scale is known.
};

/// One control of a process, as this library and the processing library exchange it. The process owns the texts.
struct QORTechControlDesc {
    const char* name;
    int32_t min;
    int32_t max;
    int32_t value;  ///< The default; for an enumeration its position among the value names.
    uint32_t reserved1;
    uint32_t count;  ///< Of value names.
    uint32_t reserved2;
    const char* const* valueNames;  ///< Null when there are none.
    QORControlScale scaleType;
    float scale;  ///< The real value is the integer divided by this.
};
static_assert(sizeof(QORTechControlDesc) == 48);
static_assert(offsetof(QORTechControlDesc, min) == 8);
static_assert(offsetof(QORTechControlDesc, count) == 24);
static_assert(offsetof(QORTechControlDesc, valueNames) == 32);
static_assert(offsetof(QORTechControlDesc, scaleType) == 40);
static_assert(offsetof(QORTechControlDesc, scale) == 44);
