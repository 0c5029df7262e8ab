#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/QORMutex.h"
#include "common/properties/QORPropertyEntry.h"
#include "common/properties/QORPropertySetBlob.h"

class QORPropertySet;

/// An observer of a property set. It must unsubscribe before it goes away, and copy what it keeps of an entry. It may
/// use the set from inside a notification.
class IQORPropertySetNotify {
public:
    virtual ~IQORPropertySetNotify() = default;
    /// A name was added or has taken a different value.
    virtual void OnPropertyChanged(QORPropertySet* set, const QORPropertyEntry& entry) = 0;
    /// A name of the set is about to be given the entry's value, equal or not. The answer is no veto.
    virtual bool OnPropertyChanging(QORPropertySet* set, const QORPropertyEntry& entry) = 0;
};

/// Named typed values in the order in which the names were first stored, with observers and a binary form. Names are
/// found in constant time, ignoring the case of A to Z. For one thread at a time; see QORPropertySetThreadsafe.
class QORPropertySet {
public:
    QORPropertySet() = default;
    QORPropertySet(const QORPropertySet&) = delete;
    QORPropertySet& operator=(const QORPropertySet&) = delete;
    virtual ~QORPropertySet() = default;

    /// `out` becomes a copy of the entries.
    void CopyTo(QORPropertyEntries& out) const;
    /// Lends each entry in turn to `visit`, which must not change the set.
    template <typename Visit>
    void ForEachEntry(Visit visit) const {
        const auto lock = Lock();
        for (const QORPropertyEntry& entry : entries) {
            visit(entry);
        }
    }

    /// `blob` becomes the records of the entries. False when one was left out because it is not storable.
    bool Serialize(QORPropertySetBlob& blob) const;
    /// The entries become the blob's, a repeated name included, and nobody is notified. False at a malformed record.
    bool Deserialize(std::span<const uint8_t> blob);
    /// MergeEntries() of what can be read from the blob.
    void DeserializeMerge(std::span<const uint8_t> blob, bool overwrite, bool addMissing);

    /// Notifies nobody and leaves the modified flag.
    void Clear();
    /// The entries become the given ones: with `replace` one by one through SetValue(), else as they are and silently.
    void SetAll(QORPropertyEntries given, bool replace);
    void CopyFrom(const QORPropertySet& other);
    /// Sets the names that the set holds when `overwrite`, and the others when `addMissing`.
    void MergeEntries(QORPropertyEntries given, bool overwrite, bool addMissing);
    void MergeFrom(const QORPropertySet& other, bool overwrite, bool addMissing);

    /// A null value is ignored, and a value equal to the stored one is no change.
    void SetValue(std::wstring_view name, std::unique_ptr<QORAnyVal> value);
    void SetString(std::wstring_view name, std::string text);
    void SetWString(std::wstring_view name, std::wstring text);
    void SetLong(std::wstring_view name, int32_t number);

    bool Contains(std::wstring_view name) const;
    /// Lends the value until the set changes; null and false for an absent name.
    bool GetValue(std::wstring_view name, const QORAnyVal** out) const;
    /// The value's text. An absent name answers false and leaves `out`.
    bool GetString(std::wstring_view name, std::string& out) const;
    bool GetWString(std::wstring_view name, std::wstring& out) const;
    /// An integer, or the leading integer of a text. Other types and absent names answer false and leave `out`.
    bool GetLong(std::wstring_view name, int32_t* out) const;

    /// Every change sets the flag; only the owner clears it.
    void SetModified(bool flag) { modified = flag; }
    bool IsModified() const { return modified; }

    void Subscribe(IQORPropertySetNotify* observer);
    void Unsubscribe(IQORPropertySetNotify* observer);
    void NotifyChanged(const QORPropertyEntry& entry);
    /// True when any observer answered true.
    bool NotifyChanging(const QORPropertyEntry& entry);

    /// What each operation holds while it works: nothing for this class. Hold it to use a value lent by GetValue().
    [[nodiscard]] virtual std::unique_lock<QORMutex> Lock() const { return {}; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::wstring_view left, std::wstring_view right) const;
    };

    const QORPropertyEntry* Find(std::wstring_view name) const;
    void Append(QORPropertyEntry entry);
    template <typename Call>
    void ForEachObserver(Call call);

    std::atomic<bool> modified = false;
    std::set<IQORPropertySetNotify*> observers;
    QORPropertyEntries entries;
    std::unordered_map<std::wstring, size_t, NameHash, NameEqual> positions;  ///< Of each name's first entry.
};
