/*
 * Keeps the property values of a simulated device in memory and serves them through the COM
 * interface IPropertyStore. A write through the interface converts the PROPVARIANT to a
 * StoredValue and puts it in the shared entry list; a read takes a copy from that list and
 * converts it back. Stores opened on the same contents share that one list, so a write through one
 * shows in the others at once. The mutex guards single operations on the list, not sequences of
 * them.
 */
#include "support/machine/SimulatedPropertyStore.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "support/machine/ComObject.h"

namespace test {
namespace {

// The predicate holds a reference to `key`, so it must not outlive the argument; the callers here
// use it up within one statement.
auto HasKey(const PROPERTYKEY& key) {
    return [&key](const SimulatedPropertyStore::Entry& entry) {
        return entry.first.fmtid == key.fmtid && entry.first.pid == key.pid;
    };
}

// Gives nullopt for an unsupported type, which differs from the empty StoredValue that VT_EMPTY
// gives. Text and blobs are copied, so the result does not depend on the caller's memory.
std::optional<StoredValue> FromPropVariant(const PROPVARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY:
            return StoredValue();
        case VT_UI4:
            return static_cast<uint32_t>(value.ulVal);
        case VT_UI8:
            return static_cast<uint64_t>(value.uhVal.QuadPart);
        case VT_LPWSTR:
            return std::wstring(value.pwszVal);
        case VT_BLOB:
            return Bytes(value.blob.pBlobData, value.blob.pBlobData + value.blob.cbSize);
        default:
            return std::nullopt;
    }
}

// Takes the value by copy because PROPVARIANT wants non-const pointers to the text and bytes.
HRESULT ToPropVariant(StoredValue value, PROPVARIANT* out) {
    // Zeroed, so its type is VT_EMPTY; an empty value matches no branch below and goes out as
    // that.
    PROPVARIANT borrowed{};
    if (const auto* number = std::get_if<uint32_t>(&value)) {
        borrowed.vt = VT_UI4;
        borrowed.ulVal = *number;
    } else if (const auto* wideNumber = std::get_if<uint64_t>(&value)) {
        borrowed.vt = VT_UI8;
        borrowed.uhVal.QuadPart = *wideNumber;
    } else if (auto* text = std::get_if<std::wstring>(&value)) {
        borrowed.vt = VT_LPWSTR;
        borrowed.pwszVal = text->data();
    } else if (auto* bytes = std::get_if<Bytes>(&value)) {
        borrowed.vt = VT_BLOB;
        borrowed.blob = {static_cast<ULONG>(bytes->size()), bytes->data()};
    }
    // `borrowed` points into `value`, which dies on return, so the caller must get a deep copy, to
    // be released with PropVariantClear. For the same reason `borrowed` itself must never be
    // cleared.
    return PropVariantCopy(out, &borrowed);
}

// Holds only a reference to the contents, which must therefore outlive every interface handed out
// on them.
class PropertyStore : public ComObject<IPropertyStore> {
public:
    // STGM_READ is zero and cannot be tested as a bit, so any other access value makes the store
    // writable.
    PropertyStore(FaultInjector& injector, SimulatedPropertyStore& simulated, DWORD access)
        : ComObject(injector), contents(simulated), writable(access != STGM_READ) {}

    STDMETHODIMP GetCount(DWORD* count) override {
        return Answer("IPropertyStore::GetCount", count, contents.Entries().size());
    }

    STDMETHODIMP GetAt(DWORD index, PROPERTYKEY* key) override {
        return Call("IPropertyStore::GetAt", key, [&] {
            // Works on a snapshot, so the bounds check and the read agree even if another thread
            // erases an entry meanwhile.
            const auto entries = contents.Entries();
            if (index >= entries.size()) {
                return E_INVALIDARG;
            }
            *key = entries[index].first;
            return S_OK;
        });
    }

    STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
        return Call("IPropertyStore::GetValue", value, [&] { return ToPropVariant(contents.Get(key), value); });
    }

    STDMETHODIMP SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) override {
        return Call("IPropertyStore::SetValue", [&] {
            if (!writable) {
                return STG_E_ACCESSDENIED;
            }
            // Converts before touching the contents, so a rejected type leaves the old value in
            // place.
            std::optional<StoredValue> stored = FromPropVariant(value);
            if (!stored) {
                return E_INVALIDARG;
            }
            contents.Set(key, std::move(*stored));
            return S_OK;
        });
    }

    // SetValue has already written to the contents, so nothing is left to flush; the call remains
    // a named point for the fault injector.
    STDMETHODIMP Commit() override { return faults.Enter("IPropertyStore::Commit"); }

private:
    SimulatedPropertyStore& contents;
    bool writable;
};

}  // namespace

StoredValue SimulatedPropertyStore::Get(const PROPERTYKEY& key) const {
    const std::lock_guard lock(mutex);
    const auto found = std::find_if(entries.begin(), entries.end(), HasKey(key));
    return found == entries.end() ? StoredValue() : found->second;
}

// Search and change share one lock, so two threads setting a new key cannot both append it.
// Replacing keeps the entry's position, while a key erased and set again moves to the end. Setting
// an empty value keeps the entry, which GetCount still counts.
void SimulatedPropertyStore::Set(const PROPERTYKEY& key, StoredValue value) {
    const std::lock_guard lock(mutex);
    const auto found = std::find_if(entries.begin(), entries.end(), HasKey(key));
    if (found == entries.end()) {
        entries.emplace_back(key, std::move(value));
    } else {
        found->second = std::move(value);
    }
}

void SimulatedPropertyStore::Erase(const PROPERTYKEY& key) {
    const std::lock_guard lock(mutex);
    std::erase_if(entries, HasKey(key));
}

// Returns a copy, since a reference would be read after the lock is released.
std::vector<SimulatedPropertyStore::Entry> SimulatedPropertyStore::Entries() const {
    const std::lock_guard lock(mutex);
    return entries;
}

HRESULT SimulatedPropertyStore::Open(FaultInjector& faults, DWORD access, IPropertyStore** store) {
    return HandOut<PropertyStore>(store, faults, *this, access);
}

PROPERTYKEY PropertyKey(const std::wstring& text) {
    PROPERTYKEY key{};
    if (FAILED(PSPropertyKeyFromString(text.c_str(), &key))) {
        throw std::invalid_argument("not a property key");
    }
    return key;
}

}  // namespace test
