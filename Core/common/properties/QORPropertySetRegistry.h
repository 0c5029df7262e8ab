#pragma once

#include <optional>
#include <string>

#include "common/QORMutex.h"
#include "common/properties/QORPropertySet.h"
#include "common/win/Owners.h"
#include "common/win/QORThreadBasic.h"

class QORPropertySetRegistry;

class IQORRegistryWatchCallback {
public:
    virtual ~IQORRegistryWatchCallback() = default;
    /// Called on the watcher's thread after a value of the key has changed.
    virtual void OnRegistryChanged(QORPropertySetRegistry* binding) = 0;
};

/// Ties a property set to a registry key: the whole set as one REG_BINARY value, or one value for each property.
/// Without a set or a key every transfer answers false. The set must outlive the binding.
class QORPropertySetRegistry final : public IQORPropertySetNotify, public IQORThreadBasicWorker {
public:
    QORPropertySetRegistry() = default;
    QORPropertySetRegistry(const QORPropertySetRegistry&) = delete;
    QORPropertySetRegistry& operator=(const QORPropertySetRegistry&) = delete;
    ~QORPropertySetRegistry() override;

    void SetPropertySet(QORPropertySet* newSet);
    /// Keeps a duplicate of the handle, so the caller still closes its own. Null unbinds and answers false.
    bool SetKey(HKEY newKey);
    HKEY GetKey() const { return key.Get(); }

    /// Reads a blob: merged into the set by the two flags, or in place of its entries, which answers false at a
    /// malformed record. A value that is missing, empty or not REG_BINARY answers false and leaves the set.
    bool ReadValue(const wchar_t* name, bool merge, bool overwrite, bool addMissing);
    /// Writes the set as a blob; null names the value last read or written. Writes nothing, and answers false, when the
    /// set is empty or has an entry that is not storable.
    bool WriteValue(const wchar_t* name);
    /// Saves `changes` into a blob that others write too. The set first takes the stored values of its names, then the
    /// changes, and is written followed by the stored records of other names. Atomic among all processes: false, and
    /// nothing written, when another has not finished within StoredValueLock::kWaitMs.
    bool UpdateValue(const wchar_t* name, QORPropertyEntries changes);

    /// Replaces the set's entries by the key's values: REG_DWORD as QORAnyValLong, REG_BINARY as QORAnyValBinaryC, text
    /// (the first of a REG_MULTI_SZ) as QORAnyValWString. False when a value was skipped; the others are still there.
    bool ReadAllValues();
    /// Writes integers as REG_DWORD, byte arrays as REG_BINARY and the rest as REG_SZ; what is empty becomes REG_DWORD
    /// 0, but an empty narrow text fails. False when any write failed.
    bool WriteAllValues();

    /// While on, each change of the set writes its blob under `name`; null names the value last read or written. Make
    /// those changes under Lock() if the watcher runs too.
    void SetAutoSave(bool on, const wchar_t* name);

    /// While on, a thread merges that blob into the names of the set, at once and after each change of the key.
    bool WatchValue(bool on, const wchar_t* name);
    /// Has a thread report each change of the key instead; null ends the watch.
    bool WatchKey(IQORRegistryWatchCallback* newCallback);

    /// What each transfer holds, the watcher's too: an owner that uses the set only under it needs no threadsafe set.
    /// Never hold it while the watch is switched. Autosave does not take it, so a threadsafe set may be changed
    /// without it.
    [[nodiscard]] std::unique_lock<QORMutex> Lock() const { return std::unique_lock(mutex); }

    void OnPropertyChanged(QORPropertySet* changedSet, const QORPropertyEntry& entry) override;
    bool OnPropertyChanging(QORPropertySet* /*set*/, const QORPropertyEntry& /*entry*/) override { return false; }
    bool Run(QORThreadBasic* thread, HANDLE stopEvent) override;

private:
    bool IsBound() const;
    std::optional<QORPropertySetBlob> ReadBlob(const wchar_t* name) const;
    bool WriteBlob(const wchar_t* name, const QORPropertySetBlob& blob);
    /// The mutex that all processes share for that value of the key, kept open for the next update; null when none.
    HANDLE StoredValueMutex(const wchar_t* name);
    void StopWatcher();

    // Locks are taken in this order: `mutex`, the stored value's mutex that all processes share (by an update only),
    // the set's own lock, `valueMutex`. A change of a threadsafe set holds the set's lock while it tells this binding,
    // so autosave may take only `valueMutex`.
    mutable QORMutex mutex;
    mutable QORMutex valueMutex;  ///< Guards the four fields after `set`; nothing else is taken while it is held.
    QORPropertySet* set = nullptr;
    std::wstring lastValueName;
    UniqueKey key;
    bool autoSave = false;
    std::wstring autoSaveName;
    std::wstring watchedName;
    // Under `mutex`: the shared mutex of the value last updated, kept open.
    std::wstring storedValueName;
    UniqueHandle storedValueMutex;
    QORThreadBasic watcher;
    IQORRegistryWatchCallback* callback = nullptr;
};
