#include "common/properties/QORPropertySet.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/values/Fnv1a.h"
#include "common/values/TextConversions.h"

namespace {

std::optional<int32_t> ToLong(const QORAnyVal& value) {
    switch (value.GetType()) {
        case QORAnyValType::kLong:
            return value.As<QORAnyValLong>()->Get();
        case QORAnyValType::kInt:
            return value.As<QORAnyValInt>()->Get();
        case QORAnyValType::kShort:
            return value.As<QORAnyValShort>()->Get();
        case QORAnyValType::kBool:
            return value.As<QORAnyValBool>()->Get();
        case QORAnyValType::kAString:
            return ParseLeadingInt(value.As<QORAnyValAString>()->Get());
        case QORAnyValType::kWString:
            return ParseLeadingInt(value.As<QORAnyValWString>()->Get());
        default:
            return std::nullopt;
    }
}

}  // namespace

size_t QORPropertySet::NameHash::operator()(std::wstring_view name) const {
    Fnv1a hash;
    for (const wchar_t character : name) {
        hash.Add(static_cast<uint32_t>(ToLowerAscii(character)));
    }
    return hash.Get();
}

bool QORPropertySet::NameEqual::operator()(std::wstring_view left, std::wstring_view right) const {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](wchar_t a, wchar_t b) { return a == b || ToLowerAscii(a) == ToLowerAscii(b); });
}

const QORPropertyEntry* QORPropertySet::Find(std::wstring_view name) const {
    const auto found = positions.find(name);
    return found != positions.end() ? &entries[found->second] : nullptr;
}

void QORPropertySet::Append(QORPropertyEntry entry) {
    entries.push_back(std::move(entry));
    positions.try_emplace(entries.back().name, entries.size() - 1);
}

void QORPropertySet::CopyTo(QORPropertyEntries& out) const {
    out.clear();
    ForEachEntry([&](const QORPropertyEntry& entry) { out.push_back({entry.name, entry.value->Clone()}); });
}

bool QORPropertySet::Serialize(QORPropertySetBlob& blob) const {
    blob.clear();
    bool complete = true;
    ForEachEntry([&](const QORPropertyEntry& entry) { complete &= AppendPropertyRecord(entry, blob); });
    return complete;
}

bool QORPropertySet::Deserialize(std::span<const uint8_t> blob) {
    QORPropertyEntries records;
    const bool wellFormed = ReadPropertyRecords(blob, records);
    SetAll(std::move(records), /*replace=*/false);
    return wellFormed;
}

void QORPropertySet::DeserializeMerge(std::span<const uint8_t> blob, bool overwrite, bool addMissing) {
    QORPropertyEntries records;
    ReadPropertyRecords(blob, records);
    MergeEntries(std::move(records), overwrite, addMissing);
}

void QORPropertySet::Clear() {
    const auto lock = Lock();
    positions.clear();
    entries.clear();
}

void QORPropertySet::SetAll(QORPropertyEntries given, bool replace) {
    const auto lock = Lock();
    Clear();
    for (QORPropertyEntry& entry : given) {
        if (replace) {
            SetValue(entry.name, std::move(entry.value));
        } else if (entry.value) {
            Append(std::move(entry));
        }
    }
    modified = true;
}

void QORPropertySet::CopyFrom(const QORPropertySet& other) {
    if (&other == this) {
        return;
    }
    QORPropertyEntries copies;
    other.CopyTo(copies);
    SetAll(std::move(copies), /*replace=*/true);
}

void QORPropertySet::MergeEntries(QORPropertyEntries given, bool overwrite, bool addMissing) {
    const auto lock = Lock();
    for (QORPropertyEntry& entry : given) {
        if (Contains(entry.name) ? overwrite : addMissing) {
            SetValue(entry.name, std::move(entry.value));
        }
    }
}

void QORPropertySet::MergeFrom(const QORPropertySet& other, bool overwrite, bool addMissing) {
    QORPropertyEntries copies;
    other.CopyTo(copies);
    MergeEntries(std::move(copies), overwrite, addMissing);
}

void QORPropertySet::SetValue(std::wstring_view name, std::unique_ptr<QORAnyVal> value) {
    if (!value) {
        return;
    }
    const auto lock = Lock();
    // Observers may change the set, so they are shown an entry outside it, and the name is looked up again after them.
    const QORPropertyEntry* known = Find(name);
    const QORPropertyEntry change = {known != nullptr ? known->name : std::wstring(name), std::move(value)};
    if (known != nullptr) {
        NotifyChanging(change);
    }

    if (const auto position = positions.find(change.name); position == positions.end()) {
        Append({change.name, change.value->Clone()});
    } else if (auto& stored = entries[position->second].value; !stored->Equals(change.value.get())) {
        stored = change.value->Clone();
    } else {
        return;
    }
    NotifyChanged(change);
}

void QORPropertySet::SetString(std::wstring_view name, std::string text) {
    SetValue(name, std::make_unique<QORAnyValAString>(std::move(text)));
}

void QORPropertySet::SetWString(std::wstring_view name, std::wstring text) {
    SetValue(name, std::make_unique<QORAnyValWString>(std::move(text)));
}

void QORPropertySet::SetLong(std::wstring_view name, int32_t number) {
    SetValue(name, std::make_unique<QORAnyValLong>(number));
}

bool QORPropertySet::Contains(std::wstring_view name) const {
    const auto lock = Lock();
    return Find(name) != nullptr;
}

bool QORPropertySet::GetValue(std::wstring_view name, const QORAnyVal** out) const {
    const auto lock = Lock();
    const QORPropertyEntry* entry = Find(name);
    *out = entry != nullptr ? entry->value.get() : nullptr;
    return entry != nullptr;
}

bool QORPropertySet::GetString(std::wstring_view name, std::string& out) const {
    const auto lock = Lock();
    const QORPropertyEntry* entry = Find(name);
    if (entry == nullptr) {
        return false;
    }
    out.clear();
    return entry->value->ToString(out);
}

bool QORPropertySet::GetWString(std::wstring_view name, std::wstring& out) const {
    const auto lock = Lock();
    const QORPropertyEntry* entry = Find(name);
    if (entry == nullptr) {
        return false;
    }
    out.clear();
    return entry->value->ToWString(out);
}

bool QORPropertySet::GetLong(std::wstring_view name, int32_t* out) const {
    const auto lock = Lock();
    const QORPropertyEntry* entry = Find(name);
    const std::optional<int32_t> number = entry != nullptr ? ToLong(*entry->value) : std::nullopt;
    if (number) {
        *out = *number;
    }
    return number.has_value();
}

void QORPropertySet::Subscribe(IQORPropertySetNotify* observer) {
    const auto lock = Lock();
    if (observer != nullptr) {
        observers.insert(observer);
    }
}

void QORPropertySet::Unsubscribe(IQORPropertySetNotify* observer) {
    const auto lock = Lock();
    observers.erase(observer);
}

/// Keeps no iterator across a call, in which observers may come and go.
template <typename Call>
void QORPropertySet::ForEachObserver(Call call) {
    const auto lock = Lock();
    for (auto next = observers.begin(); next != observers.end();) {
        IQORPropertySetNotify* const observer = *next;
        call(*observer);
        next = observers.upper_bound(observer);
    }
}

void QORPropertySet::NotifyChanged(const QORPropertyEntry& entry) {
    modified = true;
    ForEachObserver([&](IQORPropertySetNotify& observer) { observer.OnPropertyChanged(this, entry); });
}

bool QORPropertySet::NotifyChanging(const QORPropertyEntry& entry) {
    bool answer = false;
    ForEachObserver([&](IQORPropertySetNotify& observer) { answer |= observer.OnPropertyChanging(this, entry); });
    return answer;
}
