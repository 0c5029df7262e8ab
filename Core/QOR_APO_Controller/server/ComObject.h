// The root of every COM class in this library, and how objects are made and handed out.
#pragma once

#include <atomic>
#include <utility>

#include "QOR_APO_Controller/server/QOR_APO_ControllerModule.h"
#include "common/win/Owners.h"

/// The reference count of a class that one thread uses at a time.
using PlainCount = ULONG;
/// The reference count of a class that any thread may add to and release.
using AtomicCount = std::atomic<ULONG>;

/// Implements IUnknown for a class that has the method table `Table`, in the plain and in the aggregated form.
///
/// QueryInterface answers IUnknown and the interfaces listed in `Answered`, which `Table` derives from; with none
/// listed it answers `Table`. An object is born with one reference, its maker's, so it may hand out and take back
/// references to itself while it is being set up. It holds a module lock for as long as it lives.
///
///     class CQORAPOSystem final : public ComObjectRoot<PlainCount, IQORAPOSystem> { ... };
template <typename Count, typename Table, typename... Answered>
class ComObjectRoot : public Table {
public:
    ComObjectRoot(const ComObjectRoot&) = delete;
    ComObjectRoot& operator=(const ComObjectRoot&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) final {
        return outer != nullptr ? outer->QueryInterface(iid, object) : QueryOwnInterface(iid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() final { return outer != nullptr ? outer->AddRef() : ++references; }
    STDMETHODIMP_(ULONG) Release() final { return outer != nullptr ? outer->Release() : ReleaseOwnReference(); }

    /// Makes a new object part of `controller`, which is not counted. Answers the inner unknown, which takes over
    /// the reference that the new object was created with.
    IUnknown* Aggregate(IUnknown* controller) {
        outer = controller;
        return &inner;
    }

protected:
    ComObjectRoot() = default;
    /// Its slots follow those of `Table`, so clients never see them.
    virtual ~ComObjectRoot() = default;

private:
    /// The IUnknown that does not delegate: through it an outer object queries and owns this one.
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(ComObjectRoot& owner) : self(owner) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return self.QueryOwnInterface(iid, object); }
        STDMETHODIMP_(ULONG) AddRef() override { return ++self.references; }
        STDMETHODIMP_(ULONG) Release() override { return self.ReleaseOwnReference(); }

    private:
        ComObjectRoot& self;
    };

    static bool Answers(REFIID iid) {
        if constexpr (sizeof...(Answered) == 0) {
            return iid == __uuidof(Table);
        } else {
            return ((iid == __uuidof(Answered)) || ...);
        }
    }

    HRESULT QueryOwnInterface(REFIID iid, void** object) {
        if (object == nullptr) {
            return E_POINTER;
        }
        const bool identity = iid == __uuidof(IUnknown);
        if (!identity && !Answers(iid)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        IUnknown* answer = identity && outer != nullptr ? static_cast<IUnknown*>(&inner) : this;
        answer->AddRef();
        *object = answer;
        return S_OK;
    }

    ULONG ReleaseOwnReference() {
        const ULONG remaining = --references;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

    ModuleLock moduleLock;
    Count references{1};
    IUnknown* outer = nullptr;
    InnerUnknown inner{*this};
};

/// Makes a COM object and answers the only reference to it. Throws what its constructor throws.
template <typename Class, typename... Arguments>
ComPtr<Class> MakeComObject(Arguments&&... arguments) {
    return AdoptReference(new Class(std::forward<Arguments>(arguments)...));
}

/// Gives the caller of a COM method a reference of its own to `object`. E_POINTER for a null `out`.
template <typename Class, typename Interface>
HRESULT HandOut(const ComPtr<Class>& object, Interface** out) {
    return object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out));
}
