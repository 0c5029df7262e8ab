#pragma once

#include "common/win/Owners.h"

namespace test {

/// Lets a test wait for something that happens on another thread. Each Raise() ends one wait.
struct Signal {
    void Raise() const { SetEvent(event.Get()); }
    bool Wait(DWORD timeoutMs = 10000) const { return WaitForSingleObject(event.Get(), timeoutMs) == WAIT_OBJECT_0; }

    UniqueHandle event{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

}  // namespace test
