#include "common/properties/ValueListAdapters.h"

#include <utility>

#include "common/values/TextConversions.h"

namespace {

/// Same type and the very same value. Equals() reads the other's text only up to its first NUL, so both are asked.
bool HoldsAlready(const QORVEKValue& control, const QORAnyVal& value) {
    return control.value != nullptr && control.value->Equals(&value) && value.Equals(control.value.get());
}

/// False for a type that no control can hold. Values never change, so one that the control holds already stays: most
/// updates of a mode's list change few of its controls.
bool AssignToControl(const QORAnyVal& value, QORVEKValue& control) {
    if (value.GetType() == QORAnyValType::kLong || value.GetType() == QORAnyValType::kAString) {
        if (!HoldsAlready(control, value)) {
            control.value = value.Clone();
        }
        return true;
    }
    if (const auto* wide = value.As<QORAnyValWString>()) {
        control.SetWString(wide->Get());
        return true;
    }
    return false;
}

}  // namespace

bool PropertyEntryToVEKValue(const QORPropertyEntry& entry, QORVEKValue& out) {
    WideCStrToNarrow(entry.name.c_str(), out.name);
    return entry.value && AssignToControl(*entry.value, out);
}

void PropertySetToVEKList(const QORPropertySet& set, QORVEKValueList& list) {
    if (!list.empty()) {
        for (auto& [name, control] : list) {
            UpdateVEKValueFromPropertySet(set, control);
        }
        return;
    }
    set.ForEachEntry([&](const QORPropertyEntry& entry) {
        if (QORVEKValue control; PropertyEntryToVEKValue(entry, control)) {
            list.Set(std::move(control));
        }
    });
}

void UpdateVEKValueFromPropertySet(const QORPropertySet& set, QORVEKValue& value) {
    const auto lock = set.Lock();
    if (const QORAnyVal* stored = nullptr; set.GetValue(value.GetWName(), &stored)) {
        AssignToControl(*stored, value);
    }
}

QORPropertyEntry VEKValueToPropertyEntry(const QORVEKValue& value) {
    return {value.GetWName(), std::make_unique<QORAnyValAString>(value.GetString())};
}

void VEKListToPropertySet(const QORVEKValueList& list, QORPropertySet& set) {
    for (const auto& [name, control] : list) {
        QORPropertyEntry entry = VEKValueToPropertyEntry(control);
        set.SetValue(entry.name, std::move(entry.value));
    }
}
