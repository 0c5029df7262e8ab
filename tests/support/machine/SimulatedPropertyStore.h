#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "support/IsolatedRegistry.h"
#include "support/machine/FaultInjector.h"

#include <propsys.h>

namespace test {

/// A property's value: VT_EMPTY, VT_UI4, VT_UI8, VT_LPWSTR or VT_BLOB.
using StoredValue = std::variant<std::monostate, uint32_t, uint64_t, std::wstring, Bytes>;

/// The contents of one property store, in order of first insertion. Safe on any thread.
class SimulatedPropertyStore {
public:
    using Entry = std::pair<PROPERTYKEY, StoredValue>;

    /// An absent key gives the empty value, as it does in Windows.
    StoredValue Get(const PROPERTYKEY& key) const;
    void Set(const PROPERTYKEY& key, StoredValue value);
    void Erase(const PROPERTYKEY& key);
    std::vector<Entry> Entries() const;

    /// Hands out an IPropertyStore on these contents; with STGM_READ access it refuses to write.
    HRESULT Open(FaultInjector& faults, DWORD access, IPropertyStore** store);

private:
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

/// Parses "{format id},pid".
PROPERTYKEY PropertyKey(const std::wstring& text);

}  // namespace test
