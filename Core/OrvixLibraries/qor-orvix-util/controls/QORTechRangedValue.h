#pragma once

#include "qor-orvix-util/tech/QORTechValue.h"
#include "qor-orvix-util/tuning/Levels.h"

/// A level from 0 to 1, mapped between two adjustable bounds. Values that are not floats change no bound and no result.
class QORTechRangedValue {
public:
    void SetInput(const QORTechValue& value);
    void SetUpper(const QORTechValue& value);
    void SetLower(const QORTechValue& value);

    float Result() const { return result; }

private:
    void Recompute();

    QORTechValue input{0.0F};
    float result = 0.0F;
    LevelRange range;
};
