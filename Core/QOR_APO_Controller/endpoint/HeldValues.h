#pragma once

#include <memory>
#include <string>

#include "common/config/QORAPOOperatingMode.h"

/// A mode of a configuration file. Objects share it, so it outlives a reload of the file.
using ModeRecord = std::shared_ptr<const QORAPOOperatingMode>;

/// The mode and the values that a receiver, the engines or a DSP, was last given.
///
/// A receiver turns one changed control into a complete tuning. Unless it holds the mode's other values, that tuning
/// would replace the user's by defaults, by another mode's, or by what another object has changed since.
class HeldValues {
public:
    bool IsOf(const ModeRecord& other) const { return mode == other; }
    /// Whether the receiver holds these controls of that mode; the one named `changing` may differ.
    bool Matches(const ModeRecord& other, const QORVEKValueList& controls, const std::string& changing) const;

    void Remember(ModeRecord given, const QORVEKValueList& controls);
    /// Notes one changed control, if it is of the mode that is held.
    void Update(const ModeRecord& of, const QORVEKValue& control);
    void Forget() { mode.reset(); }

private:
    ModeRecord mode;
    QORVEKValueList values;
};
