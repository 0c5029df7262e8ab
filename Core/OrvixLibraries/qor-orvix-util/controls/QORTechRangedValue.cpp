/*
 * Keeps the raw input beside the result, so that moving a bound maps the same input again; an
 * input that is no float is stored but leaves the last result standing.
 */
#include "qor-orvix-util/controls/QORTechRangedValue.h"

void QORTechRangedValue::SetInput(const QORTechValue& value) {
    input = value;
    Recompute();
}

void QORTechRangedValue::SetUpper(const QORTechValue& value) {
    if (value.IsFloat()) {
        range.SetUpper(value.Float());
        Recompute();
    }
}

void QORTechRangedValue::SetLower(const QORTechValue& value) {
    if (value.IsFloat()) {
        range.SetLower(value.Float());
        Recompute();
    }
}

void QORTechRangedValue::Recompute() {
    if (input.IsFloat()) {
        result = range.Map(input.Float());
    }
}
