// A lock that all processes of the machine share for one registry value.
#pragma once

#include <string>

#include "common/win/Owners.h"

/// The name of the lock of value `name` (null for the unnamed value) in `key`: "Global\QORStoredValue-" and 16
/// hexadecimal digits, a hash of the key's full name in the registry and the value's name, both in upper case because
/// the registry compares them so. Every handle of the key, in any process, gives the same name; no text of a caller
/// reaches it. Empty when the key's full name cannot be read.
std::wstring StoredValueLockName(HKEY key, const wchar_t* name);

/// Holds the named mutex of one stored value, so that a read, merge and write of it by one process cannot fall between
/// those of another process or thread. Taken and let go on one thread; the owner may take it again.
class StoredValueLock {
public:
    /// How long a save waits for another before it gives up.
    static constexpr DWORD kWaitMs = 5000;

    /// Waits up to kWaitMs for the mutex of that name, creating it when no process holds it yet.
    explicit StoredValueLock(const std::wstring& lockName);
    StoredValueLock(const StoredValueLock&) = delete;
    StoredValueLock& operator=(const StoredValueLock&) = delete;
    ~StoredValueLock();

    /// False when the name is empty, the mutex could not be opened or the wait ran out.
    bool Owns() const { return owned; }

private:
    UniqueHandle mutex;
    bool owned = false;
};
