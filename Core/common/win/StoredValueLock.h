// A lock that all processes of the machine share for one registry value.
#pragma once

#include <string>

#include "common/win/Owners.h"

/// The name of the lock of value `name` (null for the unnamed value) in `key`: "Global\QORStoredValue-" and 16
/// hexadecimal digits, a hash of the key's full name in the registry and the value's name, both in upper case because
/// the registry compares them so. Every handle of the key, in any process, gives the same name; no text of a caller
/// reaches it. Empty when the key's full name cannot be read.
std::wstring StoredValueLockName(HKEY key, const wchar_t* name);

/// The named mutex of that lock name, created with an access list for every user that may write the settings when no
/// process has it open yet. Null for an empty name or when it cannot be had. Keep it open for the next save: opening
/// costs more than taking it.
UniqueHandle OpenStoredValueMutex(const std::wstring& lockName);

/// Holds the mutex of one stored value, so that a read, merge and write of it by one process cannot fall between those
/// of another process or thread. Taken and let go on one thread; the owner may take it again.
class StoredValueLock {
public:
    /// How long a save waits for another before it gives up.
    static constexpr DWORD kWaitMs = 5000;

    /// Waits up to kWaitMs for a mutex from OpenStoredValueMutex(), which must outlive the lock.
    explicit StoredValueLock(HANDLE storedValueMutex);
    StoredValueLock(const StoredValueLock&) = delete;
    StoredValueLock& operator=(const StoredValueLock&) = delete;
    ~StoredValueLock();

    /// False for a null mutex, or when the wait ran out.
    bool Owns() const { return owned; }

private:
    HANDLE mutex = nullptr;
    bool owned = false;
};
