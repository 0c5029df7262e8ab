#pragma once

#include <span>

#include "common/values/QORUtilString.h"
#include "qor-orvix-util/tech/QORTechValue.h"

/// One value of a list control.
struct QORTechValueName {
    QORUtilString name;
    QORUtilString engineName;  ///< What clients and configuration files use.
    uint32_t index = 0;
};

enum QORTechControlType : uint32_t {
    kControlNumber = 0,  ///< A list when the control has value names.
    kControlSwitch = 1,
    kControlDecibels = 4,
    kControlText = 8,
};

/// How a float becomes an engine parameter. Integers always pass unchanged.
struct QORTechConversion {
    enum Form : uint32_t { kFixed16 = 0, kFixed32 = 1, kFloat = 3 };

    Form form = kFixed32;
    int32_t q = 0;  ///< Integer bits of the fixed-point forms, the sign among them; 0 counts as 1.
};

/// The engine id of a control that is not one parameter of the engine, and needs a handler of its own.
inline constexpr uint32_t kSpecialControlId = UINT32_MAX;

/// One row of a technology's control catalogue.
struct QORTechControlDef {
    QORUtilString name;
    QORUtilString engineName;  ///< What clients and configuration files use.
    uint32_t index = 0;
    QORTechValue min;
    QORTechValue max;   ///< Of a list: the number of its values, one more than the highest.
    QORTechValue step;  ///< For user interfaces; values between the steps are accepted.
    QORTechValue defaultValue;
    QORTechControlType type = kControlNumber;
    std::span<const QORTechValueName> valueNames;
    uint32_t engineId = 0;
    QORTechConversion conversion;
};
