/*
 * Hands out one shared factory per creatable class and makes objects through the creator in its
 * map entry. The reference count never deletes a factory; it only decides when the module is
 * locked.
 */
#include "QOR_APO_Controller/server/ClassFactory.h"

#include <map>

#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORMutex.h"

ClassFactory* ClassFactory::Find(REFCLSID classId) {
    static QORMutex mutex;
    static std::map<const ObjectMapEntry*, ClassFactory> factories;

    for (const ObjectMapEntry& entry : ObjectMap()) {
        if (entry.create != nullptr && entry.classId == classId) {
            const std::lock_guard lock(mutex);
            // Map elements do not move, so the pointer stays valid while other factories are
            // added. It carries no reference; the caller gets one through QueryInterface.
            return &factories.try_emplace(&entry, entry.create).first->second;
        }
    }
    return nullptr;
}

STDMETHODIMP ClassFactory::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IClassFactory)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = this;
    return S_OK;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() {
    const ULONG count = ++references;
    // Only the step from 0 to 1 locks the module, matched by the step back to 0 in Release.
    // Further references leave the lock count alone.
    if (count == 1) {
        controllerModule.Lock();
    }
    return count;
}

STDMETHODIMP_(ULONG) ClassFactory::Release() {
    const ULONG count = --references;
    if (count == 0) {
        controllerModule.Unlock();
    }
    return count;
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // An outer object can own the inner one through its IUnknown only.
    if (outer != nullptr && iid != __uuidof(IUnknown)) {
        return CLASS_E_NOAGGREGATION;
    }
    return GuardComCall([&] { return create(outer)->QueryInterface(iid, object); });
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    if (lock != FALSE) {
        // These locks are separate from the one that the reference count holds, so each needs its
        // own unlock.
        controllerModule.Lock();
    } else {
        controllerModule.Unlock();
    }
    return S_OK;
}
