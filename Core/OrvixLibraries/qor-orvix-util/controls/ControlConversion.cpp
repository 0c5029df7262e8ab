/*
 * Decibels first become a linear gain, then a gain or plain number is quantized to 16 or 32 bits,
 * or stays a float, as the control's conversion says. A few level parameters, picked by engine id,
 * get a limit or width of their own.
 */
#include "qor-orvix-util/controls/ControlConversion.h"

#include "engine/orvix.h"
#include "qor-orvix-util/filter_design/fixed_point.h"
#include "qor-orvix-util/tuning/Levels.h"

namespace {

int32_t ShiftOf(QORTechConversion conversion) {
    // A q below 1 counts as 1, which leaves room for the sign.
    return std::max(conversion.q, 1);
}

}  // namespace

EngineWord ConvertNumber(float value, QORTechConversion conversion) {
    if (conversion.form == QORTechConversion::kFixed16) {
        return QuantizeFixed16(value, ShiftOf(conversion));
    }
    if (conversion.form == QORTechConversion::kFixed32) {
        return QuantizeFixed32(value, ShiftOf(conversion));
    }
    return value;
}

EngineWord ConvertDecibels(float db, const QORTechControlDef& control) {
    const float gain = DbToLinear(db);
    const int32_t shift = ShiftOf(control.conversion);
    switch (control.engineId) {
        case kOrvixParamAmbiOutputGain:  // A 16-bit gain in a 32-bit parameter.
            // The int32_t selects the 32-bit alternative of EngineWord; a bare int16_t would give
            // the engine only two bytes to read.
            return int32_t{QuantizeFixed16(gain, shift)};
        case kOrvixParamMasterVolume:  // Unity is one below 2^23.
            return std::min<int32_t>(QuantizeFixed32(gain, shift), kOrvixUnityQ23);
        case kOrvixParamMbhlLowThreshold:  // -54 dB is a little less than the lowest threshold.
        case kOrvixParamMbhlMidThreshold:
        case kOrvixParamMbhlHighThreshold:
            return std::max(QuantizeFixed32(gain, shift), kOrvixMbhlMinThreshold);
        case kOrvixParamMbhlLowMakeup:
        case kOrvixParamMbhlMidMakeup:
        case kOrvixParamMbhlHighMakeup:
            // The limit works on the linear gain, so it comes before the scaling.
            return QuantizeFixed32(LimitMakeupGain(gain), shift);
        case kOrvixParamMbhlBoost:
            return QuantizeFixed32(LimitBoostGain(gain), shift);
        default:
            return ConvertNumber(gain, control.conversion);
    }
}
