// Setting and reading a control, and the rows that are one engine parameter.
#include "common/QORTrace.h"
#include "qor-orvix-util/controls/QOROrvixUtility.h"

namespace {

/// The value as the row reads it: a switch as an integer, a level as a float, a number as it comes.
QORTechValue AsReadBy(const QORTechControlDef& control, const QORTechValue& value) {
    // A level given as the integer 3 is thus checked and converted as 3.0, while a plain number
    // stays an integer or a float as it came.
    const bool asFloat = control.type == kControlDecibels || (control.type == kControlNumber && value.IsFloat());
    return asFloat ? QORTechValue(value.Float()) : QORTechValue(value.Integer());
}

/// The limits are read as the value's kind, so a row admits next to nothing of the other kind.
bool IsInRange(const QORTechControlDef& control, const QORTechValue& value) {
    if (value.IsFloat()) {
        // Both limits are included, and a NaN fails the comparisons and is refused.
        return value.Float() >= control.min.Float() && value.Float() <= control.max.Float();
    }
    // For a row with value names the maximum itself is excluded: limits of 0 and 3 admit 0, 1 and
    // 2, but without names also 3.
    const int32_t highest = control.max.Integer() - (control.valueNames.empty() ? 0 : 1);
    return value.Integer() >= control.min.Integer() && value.Integer() <= highest;
}

EngineWord Convert(const QORTechControlDef& control, const QORTechValue& value) {
    if (value.IsInteger()) {
        QORTrace(kTraceEngineHost, "MySetControl:  Control Name=%s  Value=%d \n", control.name, value);
        // Integers go to the engine unscaled; the row's conversion applies to floats only.
        return value.Integer();
    }
    QORTrace(kTraceEngineHost, "MySetControl:  Control Name=%s  Value=%f \n", control.name, value);
    return control.type == kControlDecibels ? ConvertDecibels(value.Float(), control)
                                            : ConvertNumber(value.Float(), control.conversion);
}

const char* GetControlTraceFormat(QORTechControlType type) {
    if (type == kControlText) {
        return "MyGetControl: Control Name=%s  Value=%s \n";
    }
    return type == kControlDecibels ? "MyGetControl: Control Name=%s  Value=%f \n"
                                    : "MyGetControl: Control Name=%s  Value=%d \n";
}

}  // namespace

int32_t QOROrvixUtility::MySetControl(int32_t row, const QORTechValue* value, bool* changed) {
    *changed = false;
    if (!IsRow(row)) {
        return kTechBadIndex;
    }
    const QORTechControlDef& control = *entries[row].definition;
    // Refused when just one of the two is a text, before anything is stored.
    if (value->IsText() != (control.type == kControlText)) {
        return kTechInvalid;
    }
    if (value->IsText()) {
        SetTextControl(row, *value);
    } else {
        SetNumericControl(row, AsReadBy(control, *value));
    }
    return kTechOk;
}

void QOROrvixUtility::SetNumericControl(int32_t row, const QORTechValue& value) {
    const QORTechControlDef& control = *entries[row].definition;
    if (!IsInRange(control, value)) {
        return;
    }
    // Stored before sending, because the special rows design their filters from the stored values:
    // a new cut-off must already be here when SendHighPass reads it with the order. The value
    // stays even if the engine then refuses it.
    entries[row].current = value;
    // The special path answers with a kTech code and the other with an engine result, so the test
    // below relies on kTechOk and kOrvixOk being equal.
    const int32_t result = control.engineId == kSpecialControlId ? SetSpecialControl(row, &value)
                                                                 : Send(control.engineId, Convert(control, value));
    if (result != kOrvixOk) {
        QORTrace(kTraceEngineHost,
                 value.IsFloat() ? "MySetControl: Error:  Control Name=%s  Value=%f, OrvixError=%d\n"
                                 : "MySetControl: Error:  Control Name=%s  Value=%d, OrvixError=%d\n",
                 control.name, value, result);
    }
}

OrvixResult QOROrvixUtility::Send(OrvixParamId id, const EngineWord& word) {
    // The visitor receives a plain int16_t, int32_t or float, which selects the template overload.
    // The engine thus gets the address of a value of the right width, not that of the variant.
    return std::visit([&](const auto& value) { return Send(id, value); }, word);
}

int32_t QOROrvixUtility::MyGetControl(int32_t row, QORTechValue* out) const {
    if (!IsRow(row)) {
        return kTechBadIndex;
    }
    const QORTechControlEntry& entry = entries[row];
    // The answer is the remembered value; the engine is not asked.
    QORTrace(kTraceEngineHost, GetControlTraceFormat(entry.definition->type), entry.definition->name, entry.current);
    *out = entry.current;
    return kTechOk;
}
