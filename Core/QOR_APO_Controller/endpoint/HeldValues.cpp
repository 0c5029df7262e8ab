/*
 * Keeps a copy of the control values last given to a receiver, together with their mode, so that
 * later values can be compared with them.
 */
#include "QOR_APO_Controller/endpoint/HeldValues.h"

#include <algorithm>

bool HeldValues::Matches(const ModeRecord& other, const QORVEKValueList& controls, const std::string& changing) const {
    const auto same = [&](const auto& held, const auto& wanted) {
        return held.second.Equals(wanted.second) || wanted.first == changing;
    };
    // Modes are compared by pointer, and both lists must have equal length and order.
    return IsOf(other) && std::equal(values.begin(), values.end(), controls.begin(), controls.end(), same);
}

void HeldValues::Remember(ModeRecord given, const QORVEKValueList& controls) {
    values = controls;
    mode = std::move(given);
}

void HeldValues::Update(const ModeRecord& of, const QORVEKValue& control) {
    if (IsOf(of)) {
        values.Set(control);
    }
}
