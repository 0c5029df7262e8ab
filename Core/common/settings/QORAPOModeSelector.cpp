/*
 * Keeps an endpoint's operating mode as two entries, mode and speaker, in a property set that is
 * tied to one registry value. Init() fills the set with the default and merges the stored value
 * over it; Write() and Read() work on the same set under the registry object's lock. While a sink
 * is set, changes in the set arrive at OnPropertyChanged(), which passes them on as a bare signal
 * without the new identifier.
 */
#include "common/settings/QORAPOModeSelector.h"

#include <algorithm>
#include <utility>

#include "common/properties/ValueListAdapters.h"
#include "common/settings/SettingsKey.h"
#include "common/win/Registry.h"

namespace {

QORPropertyEntries EntriesOf(const QORAPOOperatingModeId& id) {
    QORPropertyEntries entries;
    entries.push_back(VEKValueToPropertyEntry(id.mode));
    entries.push_back(VEKValueToPropertyEntry(id.speaker));
    return entries;
}

QORAPOOperatingModeId IdIn(const QORPropertySet& set) {
    QORVEKValueList values;
    PropertySetToVEKList(set, values);
    QORAPOOperatingModeId id;
    id.ReadFrom(values);
    return id;
}

}  // namespace

QORAPOModeSelector::QORAPOModeSelector() {
    registry.SetPropertySet(&set);
}

QORAPOModeSelector::~QORAPOModeSelector() {
    SetSink(nullptr);
}

bool QORAPOModeSelector::Init(const QORAPOEndpointInfo& endpoint, const QORAPOOperatingModeId& defaultId) {
    // A running watch is tied to the old key.
    registry.WatchValue(false, nullptr);

    set.Clear();
    // The default goes in before the stored value is merged, so a half that the value lacks keeps
    // its default.
    VEKListToPropertySet({defaultId.mode, defaultId.speaker}, set);
    const bool opened = registry.SetKey(OpenSettingsKey(endpoint).Get());
    registry.ReadValue(kValueName, /*merge=*/true, /*overwrite=*/true, /*addMissing=*/true);

    registry.WatchValue(sink != nullptr, kValueName);
    return opened;
}

bool QORAPOModeSelector::Write(const QORAPOOperatingModeId& id) {
    QORPropertyEntries changes = EntriesOf(id);
    // Tested before the set is touched: one half that cannot be stored refuses both, so a new mode
    // is not written beside an old speaker.
    if (!std::all_of(changes.begin(), changes.end(), IsStorable)) {
        return false;
    }
    const auto lock = registry.Lock();
    // Read() takes a blob as it is: a name that was in it twice, or in another case, would hide what is written now.
    set.SetAll(EntriesOf(IdIn(set)), /*replace=*/false);
    return registry.UpdateValue(kValueName, std::move(changes));
}

bool QORAPOModeSelector::Read(QORAPOOperatingModeId& id) {
    const auto lock = registry.Lock();
    const bool stored = registry.ReadValue(kValueName, /*merge=*/false, /*overwrite=*/true, /*addMissing=*/true);
    id = IdIn(set);
    // A value that was read may still lack a half, so the identifier is checked as well.
    return stored && id.IsValid();
}

bool QORAPOModeSelector::SetSink(IQORModeSelectorSink* newSink) {
    {
        // Held for the assignment alone. A notification takes this lock last, so keeping it
        // through Subscribe() or WatchValue() could lock in the opposite order and deadlock.
        const std::lock_guard lock(sinkLock);
        sink = newSink;
    }
    if (newSink != nullptr) {
        set.Subscribe(this);
    } else {
        set.Unsubscribe(this);
    }
    return registry.WatchValue(newSink != nullptr, kValueName);
}

bool QORAPOModeSelector::DeleteValue() {
    return DeleteRegistryValue(registry.GetKey(), kValueName);
}

void QORAPOModeSelector::OnPropertyChanged(QORPropertySet* /*changedSet*/, const QORPropertyEntry& entry) {
    const std::lock_guard lock(sinkLock);
    if (QORVEKValue value; sink != nullptr && PropertyEntryToVEKValue(entry, value)) {
        sink->OnModeChanged();
    }
}
