#include "QOR_APO_Controller/dsp/DspConverters.h"

#include <limits>

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/DspTrace.h"
#include "common/values/TextConversions.h"
#include "qor-orvix-util/filter_design/fixed_point.h"
#include "qor-orvix-util/tuning/Levels.h"

namespace {

/// What one unit becomes in a word with `n` integer bits.
template <typename Word>
int64_t UnitOf(uint32_t n) {
    return int64_t{1} << (std::numeric_limits<Word>::digits + 1 - n);
}

template <typename Word>
Word ToFixed(double value, uint32_t n) {
    return RoundSaturated<Word>(static_cast<double>(UnitOf<Word>(n)) * value);
}

float LimitGain(std::string_view name, float gain) {
    if (NameContains(name, {kDspMbhlBoost})) {
        return LimitBoostGain(gain);
    }
    if (NameContains(name, {kDspMbhlLowMakeupGain, kDspMbhlMidMakeupGain, kDspMbhlHighMakeupGain})) {
        return LimitMakeupGain(gain);
    }
    return gain;
}

template <typename Vendor>
const QORVEKValue* FindOrThrow(const char* name, const QORDspControlMap& map, bool required, const char* detail) {
    const QORVEKValue* control = FindControl(map, name);
    if (control == nullptr && required) {
        throw typename Vendor::Exception(name, detail);
    }
    return control;
}

template <typename Vendor, typename Word>
void ConvertLevel(const char* name, const QORDspControlMap& map, Word* out, float divisor, uint32_t n, bool required) {
    if (const QORVEKValue* linear = FindControl(map, std::string(name) + " Float")) {
        const auto gain = static_cast<float>(ParseLeadingDouble(linear->GetString()));
        *out = ToFixed<Word>(gain, n);
        DspTrace("SetDbValue:: ControlName=%s Value=%f (.1dB) DSP Value=%d\n", name, gain, *out);
    } else if (const QORVEKValue* control = FindOrThrow<Vendor>(name, map, required, "Can't find db value.")) {
        const int32_t level = control->GetInt();
        *out = ToFixed<Word>(LimitGain(name, DbToLinear(static_cast<float>(level) / divisor)), n);
        DspTrace("SetDbValue:: Control Name=%s = Value=%d DSP Value=%d\n", name, level, *out);
    }
}

template <typename Vendor, typename Word>
void ConvertFraction(const char* name, const QORDspControlMap& map, Word* out, uint32_t n, float divisor, bool required,
                     const char* trace) {
    if (const QORVEKValue* control = FindOrThrow<Vendor>(name, map, required, "Can't find int value.")) {
        const int32_t value = control->GetInt();
        *out = ToFixed<Word>(static_cast<float>(value) / divisor, n);
        DspTrace(trace, name, value, *out);
    }
}

}  // namespace

void ToFixed16(double value, int16_t* out, uint32_t n) {
    *out = ToFixed<int16_t>(value, n);
}

void ToFixed32(double value, int32_t* out, uint32_t n) {
    *out = ToFixed<int32_t>(value, n);
}

template <typename Vendor>
void DspConverters<Vendor>::DbValueConverter::operator()(const char* name, const QORDspControlMap& map, int16_t* out,
                                                         float divisor, uint32_t n, bool required) const {
    ConvertLevel<Vendor>(name, map, out, divisor, n, required);
}

template <typename Vendor>
void DspConverters<Vendor>::DbValueConverter::operator()(const char* name, const QORDspControlMap& map, int32_t* out,
                                                         float divisor, uint32_t n, bool required) const {
    ConvertLevel<Vendor>(name, map, out, divisor, n, required);
}

template <typename Vendor>
void DspConverters<Vendor>::SetPercentValue(const char* name, const QORDspControlMap& map, int16_t* out, uint32_t n,
                                            float divisor, bool required) {
    ConvertFraction<Vendor>(name, map, out, n, divisor, required,
                            "SetPercentValue:: Control Name=%s Value=%d DSPValue=%d\n");
}

template <typename Vendor>
void DspConverters<Vendor>::SetPercentValue32(const char* name, const QORDspControlMap& map, int32_t* out, uint32_t n,
                                              float divisor, bool required) {
    ConvertFraction<Vendor>(name, map, out, n, divisor, required,
                            "SetPercentValue32:: Control Name=%s Value=%d DSPValue=%d\n");
}

template <typename Vendor>
void DspConverters<Vendor>::SetIntegerValue(const char* name, const QORDspControlMap& map, int32_t* out,
                                            bool required) {
    if (const QORVEKValue* control = FindOrThrow<Vendor>(name, map, required, "Can't find integer value.")) {
        *out = control->GetInt();
        DspTrace(Vendor::kIntegerTrace, name, *out, *out);
    }
}

template <typename Vendor>
void DspConverters<Vendor>::SetBoolValue(const char* name, const QORDspControlMap& map, int32_t* out, bool required) {
    const std::string missing = std::string("Can't find bool control: ") + name;
    const QORVEKValue* control = FindOrThrow<Vendor>(name, map, required, missing.c_str());
    if (control == nullptr) {
        return;
    }
    const std::string text = control->GetString();
    DspTrace("%s = %s\n", name, text);
    const int32_t value = control->GetInt();  // Which reads "Disabled" and "Enabled" too.
    if (value == 0 || value == 1) {
        *out = value;
    } else if (required) {
        throw typename Vendor::Exception(name, std::string("Illegal bool value: ") + name + " = " + text);
    }
}

template struct DspConverters<QORAmdAPOCommonDSP_Utils::Vendor>;
template struct DspConverters<QORAPOIntelDSP_Utils::Vendor>;
