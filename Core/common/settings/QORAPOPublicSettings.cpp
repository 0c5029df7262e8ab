/*
 * Holds the controls of one mode in a property set and keeps them in step with one registry value.
 * Bind() picks the key and value and loads the controls with the stored ones over them; writes go
 * out as one update, and the readers copy the set into a list. The object subscribes to its own
 * set, so a change there reaches OnPropertyChanged() and from there the sink. Steps that belong
 * together run under the registry object's lock, which nested calls take again, as Write() does
 * inside WriteDefaults(), so that lock has to be recursive.
 */
#include "common/settings/QORAPOPublicSettings.h"

#include <utility>

#include "common/QORTrace.h"
#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/properties/ValueListAdapters.h"
#include "common/settings/SettingsKey.h"
#include "common/win/Registry.h"

QORAPOPublicSettings::QORAPOPublicSettings() {
    registry.SetPropertySet(&current);
    current.Subscribe(this);
}

QORAPOPublicSettings::~QORAPOPublicSettings() {
    SetSink(nullptr);
}

bool QORAPOPublicSettings::Init(const QORAPOEndpointInfo& endpoint, const QORAPOOperatingMode& mode) {
    const bool opened =
        Bind(endpoint, mode.GetId().MakeKey(), mode.GetControls(), mode.GetLoadControls(), UnknownNames::kIgnore);
    QORTrace(kTraceCore, opened ? "OK: %s found in registry\n" : "Error: %s NOT found in registry\n",
             endpoint.registryPath);
    return opened;
}

bool QORAPOPublicSettings::Bind(const QORAPOEndpointInfo& endpoint, std::wstring name, const QORVEKValueList& controls,
                                const QORVEKValueList& defaultControls, UnknownNames unknownNames) {
    // Comes first because the watch belongs to the old value name, and so that no sink hears the
    // clearing and refilling below as changes.
    SetSink(nullptr);
    const auto lock = registry.Lock();
    valueName = std::move(name);
    defaults = defaultControls;
    defaultsSet.Clear();
    current.Clear();
    VEKListToPropertySet(controls, current);

    const bool opened = registry.SetKey(OpenSettingsKey(endpoint).Get());
    // With controls A=1 and B=2 and a stored B=5 and C=7, kIgnore leaves A=1 and B=5, while kAdopt
    // takes in C=7 too.
    registry.ReadValue(valueName.c_str(), /*merge=*/true, /*overwrite=*/true, unknownNames == UnknownNames::kAdopt);
    return opened;
}

bool QORAPOPublicSettings::WriteControl(const QORVEKValue& control) {
    const auto lock = registry.Lock();
    // Write() would add an unknown name, so it is refused here. The lock spans the test and the
    // write, so the set cannot be rebound between them.
    if (!current.Contains(control.GetWName())) {
        QORTrace(kTraceCore, "WriteControl: Unable to get property %s\n", control.name);
        return false;
    }
    return Write({control});
}

bool QORAPOPublicSettings::Write(const QORVEKValueList& controls) {
    QORPropertyEntries changes;
    for (const auto& [name, control] : controls) {
        if (QORPropertyEntry entry = VEKValueToPropertyEntry(control); IsStorable(entry)) {
            changes.push_back(std::move(entry));
        }
    }
    // Of three controls with one that cannot be stored, two are written and the answer is false.
    // If none is left, nothing is written. An empty list counts as complete and still goes on to
    // the update.
    const bool complete = changes.size() == controls.size();
    if (!complete && changes.empty()) {
        return false;
    }
    const auto lock = registry.Lock();
    return registry.UpdateValue(valueName.c_str(), std::move(changes)) && complete;
}

bool QORAPOPublicSettings::WriteDefaults() {
    const auto lock = registry.Lock();
    VEKListToPropertySet(defaults, defaultsSet);
    return Write(defaults);
}

bool QORAPOPublicSettings::Refresh() {
    // Adds no names, even after a bind with kAdopt: a name that another object stores later stays
    // out of the set until a write or a new bind brings it in.
    return registry.ReadValue(valueName.c_str(), /*merge=*/true, /*overwrite=*/true, /*addMissing=*/false);
}

bool QORAPOPublicSettings::Read(QORVEKValueList& out, bool clear) {
    const auto lock = registry.Lock();
    if (clear) {
        out.Clear();
    }
    // Clearing has already happened here, so without a key a cleared list comes back empty and any
    // other list unchanged.
    if (registry.GetKey() == nullptr) {
        return false;
    }
    const bool stored = Refresh();
    PropertySetToVEKList(current, out);
    return stored;
}

void QORAPOPublicSettings::GetLastKnown(QORVEKValueList& out) const {
    const auto lock = registry.Lock();
    PropertySetToVEKList(current, out);
}

bool QORAPOPublicSettings::ReadDefaults(QORVEKValueList& out, bool /*clear*/) {
    const auto lock = registry.Lock();
    const bool stored = Refresh();
    if (registry.GetKey() != nullptr) {
        // Until WriteDefaults() has filled this set it is empty, and there is nothing to copy from
        // it.
        PropertySetToVEKList(defaultsSet, defaults);
    }
    out = defaults;
    return stored;
}

bool QORAPOPublicSettings::SetSink(IQORSettingsSink* newSink) {
    {
        const std::lock_guard lock(sinkLock);
        sink = newSink;
    }
    return registry.WatchValue(newSink != nullptr, valueName.c_str());
}

bool QORAPOPublicSettings::DeleteValue() {
    const auto lock = registry.Lock();
    return DeleteRegistryValue(registry.GetKey(), valueName.c_str());
}

void QORAPOPublicSettings::OnPropertyChanged(QORPropertySet* /*set*/, const QORPropertyEntry& entry) {
    // Held through the call to the sink, so SetSink() waits for a running notification, and once
    // it returns the old sink is not called again.
    const std::lock_guard lock(sinkLock);
    if (QORVEKValue control; sink != nullptr && PropertyEntryToVEKValue(entry, control)) {
        sink->OnSettingsChanged(this, control);
    }
}
