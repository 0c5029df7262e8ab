#include "common/properties/QORPropertySetRegistry.h"

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "common/QORMutex.h"
#include "common/win/Registry.h"
#include "common/win/StoredValueLock.h"

namespace {

/// Gives the names of the set their values from the blob, and answers the blob's entries of all other names.
QORPropertyEntries AdoptKnownRecords(const QORPropertySetBlob& blob, QORPropertySet& set) {
    QORPropertyEntries records;
    ReadPropertyRecords(blob, records);
    QORPropertyEntries others;
    for (QORPropertyEntry& record : records) {
        if (set.Contains(record.name)) {
            set.SetValue(record.name, std::move(record.value));
        } else {
            others.push_back(std::move(record));
        }
    }
    return others;
}

/// Null for a value that has no typed form.
std::unique_ptr<QORAnyVal> ReadTypedValue(HKEY key, const std::wstring& name) {
    const std::optional<RegistryValue> stored = ReadRegistryRaw(key, name.c_str());
    if (!stored) {
        return nullptr;
    }
    if (const std::optional<uint32_t> number = stored->AsDword()) {
        return std::make_unique<QORAnyValLong>(static_cast<int32_t>(*number));
    }
    if (stored->type == REG_BINARY) {
        return std::make_unique<QORAnyValBinaryC>(stored->data.data(), static_cast<uint32_t>(stored->data.size()));
    }
    if (std::optional<std::wstring> text = stored->AsString()) {
        return std::make_unique<QORAnyValWString>(std::move(*text));
    }
    return nullptr;
}

bool WriteAsBytes(HKEY key, const wchar_t* name, const QORAnyVal& value) {
    std::vector<uint8_t> bytes(value.GetSize());
    value.GetValue(bytes.data(), value.GetSize());
    return bytes.empty() ? WriteRegistryDword(key, name, 0) : WriteRegistryBinary(key, name, bytes);
}

bool WriteAsText(HKEY key, const wchar_t* name, const QORAnyVal& value) {
    std::wstring text;
    if (!value.ToWString(text)) {
        return false;
    }
    return text.empty() ? WriteRegistryDword(key, name, 0) : WriteRegistryString(key, name, text);
}

bool WriteTypedValue(HKEY key, const wchar_t* name, const QORAnyVal& value) {
    switch (value.GetType()) {
        case QORAnyValType::kLong:
            return WriteRegistryDword(key, name, value.As<QORAnyValLong>()->Get());
        case QORAnyValType::kInt:
            return WriteRegistryDword(key, name, value.As<QORAnyValInt>()->Get());
        case QORAnyValType::kShort:
            return WriteRegistryDword(key, name, value.As<QORAnyValShort>()->Get());
        case QORAnyValType::kBool:
            return WriteRegistryDword(key, name, value.As<QORAnyValBool>()->Get() != 0 ? 1 : 0);
        case QORAnyValType::kBinaryC:
        case QORAnyValType::kBinaryUC:
            return WriteAsBytes(key, name, value);
        default:
            return WriteAsText(key, name, value);
    }
}

/// Has `changed` signalled once, at the next change of any value of the key.
bool ArmChangeNotification(const UniqueKey& key, const UniqueHandle& changed) {
    return key && changed &&
           RegNotifyChangeKeyValue(key.Get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.Get(), TRUE) == ERROR_SUCCESS;
}

/// False when told to stop, or when the wait itself fails.
bool WaitForChange(HANDLE stopEvent, const UniqueHandle& changed) {
    const HANDLE events[] = {stopEvent, changed.Get()};
    return WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

}  // namespace

QORPropertySetRegistry::~QORPropertySetRegistry() {
    StopWatcher();
    SetPropertySet(nullptr);
}

void QORPropertySetRegistry::SetPropertySet(QORPropertySet* newSet) {
    const auto lock = Lock();
    const bool subscribed = [this] {
        const std::lock_guard guard(valueMutex);
        return autoSave;
    }();
    if (subscribed && set != nullptr) {
        set->Unsubscribe(this);
    }
    set = newSet;
    if (subscribed && set != nullptr) {
        set->Subscribe(this);
    }
}

bool QORPropertySetRegistry::SetKey(HKEY newKey) {
    const auto lock = Lock();
    const std::lock_guard guard(valueMutex);
    storedValueMutex.Reset();
    key = DuplicateRegistryKey(newKey);
    return static_cast<bool>(key);
}

bool QORPropertySetRegistry::IsBound() const {
    const std::lock_guard guard(valueMutex);
    return set != nullptr && key;
}

std::optional<QORPropertySetBlob> QORPropertySetRegistry::ReadBlob(const wchar_t* name) const {
    const std::lock_guard guard(valueMutex);
    return ReadRegistryBinary(key.Get(), name);
}

bool QORPropertySetRegistry::ReadValue(const wchar_t* name, bool merge, bool overwrite, bool addMissing) {
    const auto lock = Lock();
    if (!IsBound()) {
        return false;
    }
    // Held from the read to the merge: a change made in between would be undone by the older blob.
    const auto setLock = set->Lock();
    const std::optional<QORPropertySetBlob> blob = ReadBlob(name);
    if (!blob || blob->empty()) {
        return false;
    }
    if (merge) {
        set->DeserializeMerge(*blob, overwrite, addMissing);
    } else if (!set->Deserialize(*blob)) {
        return false;
    }
    const std::lock_guard guard(valueMutex);
    lastValueName = name != nullptr ? name : L"";
    return true;
}

bool QORPropertySetRegistry::WriteValue(const wchar_t* name) {
    const auto lock = Lock();
    QORPropertySetBlob blob;
    return IsBound() && set->Serialize(blob) && WriteBlob(name, blob);
}

bool QORPropertySetRegistry::WriteBlob(const wchar_t* name, const QORPropertySetBlob& blob) {
    const std::lock_guard guard(valueMutex);
    if (blob.empty() || !WriteRegistryBinary(key.Get(), name != nullptr ? name : lastValueName.c_str(), blob)) {
        return false;
    }
    if (name != nullptr) {
        lastValueName = name;
    }
    return true;
}

bool QORPropertySetRegistry::UpdateValue(const wchar_t* name, QORPropertyEntries changes) {
    const auto lock = Lock();
    if (set == nullptr) {
        return false;
    }
    // Keeps every other binding, in this process or another, from reading the same blob and each writing back its own
    // change. A save that cannot have it in time fails rather than waits on.
    const StoredValueLock saving(StoredValueMutex(name));
    if (!saving.Owns()) {
        return false;
    }
    // Held to the write, so that no autosave of another thread falls between the read and the write.
    const auto setLock = set->Lock();
    const QORPropertySetBlob stored = ReadBlob(name).value_or(QORPropertySetBlob());
    QORPropertySetBlob blob;
    blob.reserve(stored.size());

    // Mostly nobody else has written since we did, and comparing bytes is far cheaper than merging records.
    const bool upToDate = set->Serialize(blob) && blob == stored;
    const QORPropertyEntries others = upToDate ? QORPropertyEntries() : AdoptKnownRecords(stored, *set);
    set->MergeEntries(std::move(changes), /*overwrite=*/true, /*addMissing=*/true);

    // What no record can hold, such as an empty text out of a damaged blob, must not keep the rest from being saved.
    set->Serialize(blob);
    for (const QORPropertyEntry& other : others) {
        if (!set->Contains(other.name)) {
            AppendPropertyRecord(other, blob);
        }
    }
    return WriteBlob(name, blob);
}

HANDLE QORPropertySetRegistry::StoredValueMutex(const wchar_t* name) {
    const std::wstring valueName = name != nullptr ? name : L"";
    if (!storedValueMutex || valueName != storedValueName) {
        const std::lock_guard guard(valueMutex);
        storedValueMutex = OpenStoredValueMutex(StoredValueLockName(key.Get(), name));
        storedValueName = valueName;
    }
    return storedValueMutex.Get();
}

bool QORPropertySetRegistry::ReadAllValues() {
    const auto lock = Lock();
    if (!IsBound()) {
        return false;
    }
    // Read whole before the set is touched: its observers may take the value lock.
    std::vector<std::pair<std::wstring, std::unique_ptr<QORAnyVal>>> values;
    {
        const std::lock_guard guard(valueMutex);
        for (std::wstring& name : ListRegistryValues(key.Get())) {
            std::unique_ptr<QORAnyVal> value = ReadTypedValue(key.Get(), name);
            values.emplace_back(std::move(name), std::move(value));
        }
    }
    const auto setLock = set->Lock();
    set->Clear();
    bool complete = true;
    for (auto& [name, value] : values) {
        complete &= value != nullptr;
        set->SetValue(name, std::move(value));
    }
    return complete;
}

bool QORPropertySetRegistry::WriteAllValues() {
    const auto lock = Lock();
    if (!IsBound()) {
        return false;
    }
    bool complete = true;
    set->ForEachEntry([&](const QORPropertyEntry& entry) {
        const std::lock_guard guard(valueMutex);
        complete &= WriteTypedValue(key.Get(), entry.name.c_str(), *entry.value);
    });
    return complete;
}

void QORPropertySetRegistry::SetAutoSave(bool on, const wchar_t* name) {
    const auto lock = Lock();
    {
        const std::lock_guard guard(valueMutex);
        if (on == autoSave) {
            return;
        }
        autoSave = on;
        autoSaveName = on && name != nullptr ? name : L"";
    }
    if (set != nullptr && on) {
        set->Subscribe(this);
    } else if (set != nullptr) {
        set->Unsubscribe(this);
    }
}

// Called with the set's lock held, so it must not take `mutex`: a transfer holds that while it waits for the set.
void QORPropertySetRegistry::OnPropertyChanged(QORPropertySet* changedSet, const QORPropertyEntry& /*entry*/) {
    std::wstring name;
    {
        const std::lock_guard guard(valueMutex);
        if (!autoSave) {
            return;
        }
        name = autoSaveName;
    }
    QORPropertySetBlob blob;
    if (changedSet->Serialize(blob)) {
        WriteBlob(name.empty() ? nullptr : name.c_str(), blob);
    }
}

void QORPropertySetRegistry::StopWatcher() {
    watcher.Stop();
    watchedName.clear();
    callback = nullptr;
}

bool QORPropertySetRegistry::WatchValue(bool on, const wchar_t* name) {
    StopWatcher();
    if (!on) {
        return true;
    }
    watchedName = name != nullptr ? name : L"";
    return watcher.Start(this);
}

bool QORPropertySetRegistry::WatchKey(IQORRegistryWatchCallback* newCallback) {
    StopWatcher();
    callback = newCallback;
    return callback == nullptr || watcher.Start(this);
}

bool QORPropertySetRegistry::Run(QORThreadBasic* /*thread*/, HANDLE stopEvent) {
    // An update holds the binding for as long as it waits for another process, which can outlast the wait of a stop
    // for this thread, and a thread ended while it held the binding's locks would leave them taken for good. So the
    // watcher waits for the binding only until it is told to stop.
    const auto readWatchedValue = [this, stopEvent] {
        std::unique_lock lock(mutex, std::try_to_lock);
        while (!lock.owns_lock()) {
            if (WaitForSingleObject(stopEvent, 1) != WAIT_TIMEOUT) {
                return;
            }
            lock.try_lock();
        }
        ReadValue(watchedName.c_str(), /*merge=*/true, /*overwrite=*/true, /*addMissing=*/false);
    };
    const UniqueHandle changed(CreateEventW(nullptr, /*bManualReset=*/FALSE, /*bInitialState=*/FALSE, nullptr));
    const UniqueKey watchedKey = [this] {
        const std::lock_guard guard(valueMutex);
        return DuplicateRegistryKey(key.Get());
    }();

    // The notification is always armed before the key is looked at, so that no change falls between the two.
    bool armed = ArmChangeNotification(watchedKey, changed);
    if (callback == nullptr) {
        readWatchedValue();
    }
    while (armed && WaitForChange(stopEvent, changed)) {
        armed = ArmChangeNotification(watchedKey, changed);
        if (callback != nullptr) {
            callback->OnRegistryChanged(this);
        } else {
            readWatchedValue();
        }
    }
    return true;
}
