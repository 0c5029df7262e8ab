#pragma once

#include <atomic>

#include "QOR_APO_Controller/server/ObjectMap.h"

/// The class factory of one creatable class. It lives until the DLL unloads, and locks the module only while a client
/// holds it.
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ObjectCreator creator) : create(creator) {}

    /// The one factory of a class, made on the first request; null unless the object map lists the class as creatable.
    static ClassFactory* Find(REFCLSID classId);

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    ObjectCreator create;
    std::atomic<ULONG> references{0};
};
