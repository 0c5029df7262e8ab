#pragma once

#include <windows.h>

#include <atomic>
#include <string>

/// What the whole DLL shares: its module handle, and the count of everything that keeps it loaded.
class CQOR_APO_ControllerModule {
public:
    void Lock() { ++lockCount; }
    void Unlock() { --lockCount; }
    /// Live objects, class factories that a client holds, and calls of IClassFactory::LockServer.
    LONG GetLockCount() const { return lockCount; }

    /// Called once, by DllMain.
    void Attach(HMODULE instance) { handle = instance; }
    HMODULE Handle() const { return handle; }
    /// The full path of the DLL; empty when it does not fit MAX_PATH.
    std::wstring Path() const;

private:
    std::atomic<LONG> lockCount{0};
    HMODULE handle = nullptr;
};

/// Constant-initialised, so it is there before every static constructor and cannot fail to be.
inline constinit CQOR_APO_ControllerModule controllerModule;

/// Keeps the DLL loaded for as long as it lives.
class ModuleLock {
public:
    ModuleLock() { controllerModule.Lock(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { controllerModule.Unlock(); }
};
