// From the float of a control to the word that the engine takes.
#pragma once

#include <variant>

#include "qor-orvix-util/tech/QORTechControlDef.h"

/// A parameter value in the width that the engine reads.
using EngineWord = std::variant<int16_t, int32_t, float>;

/// Scales, rounds half away from zero and saturates.
EngineWord ConvertNumber(float value, QORTechConversion conversion);

/// The linear gain of a level control, kept within what the engine accepts for that parameter.
EngineWord ConvertDecibels(float db, const QORTechControlDef& control);
