// The base of the simulated machine's COM objects.
//
// What is simulated lives in plain C++ objects that the machine owns. A COM object is a short-lived view of one, made
// for the call that hands it out and deleted at its last release, so every reference that is left is the caller's.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "common/win/Owners.h"
#include "support/machine/FaultInjector.h"

#include <shlwapi.h>

namespace test {

/// Implements IUnknown for the given interfaces and reports its references to the fault injector.
template <typename Primary, typename... Others>
class ComObject : public Primary, public Others... {
public:
    /// Starts with one reference; see HandOut.
    explicit ComObject(FaultInjector& injector) : faults(injector) { faults.CountReference(1); }
    virtual ~ComObject() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        return Call("IUnknown::QueryInterface", object, [&] { return Query(iid, object); });
    }

    STDMETHODIMP_(ULONG) AddRef() override {
        faults.CountReference(1);
        return ++references;
    }

    STDMETHODIMP_(ULONG) Release() override {
        faults.CountReference(-1);
        const ULONG left = --references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    /// QueryInterface for the machine's own use: it does not count as a call.
    HRESULT Query(REFIID iid, void** object) {
        const bool found =
            Offer<IUnknown, Primary>(iid, object) || Offer<Primary>(iid, object) || (Offer<Others>(iid, object) || ...);
        return found ? S_OK : E_NOINTERFACE;
    }

protected:
    /// Override it to withhold one of the interfaces from some objects of a class.
    virtual bool Offers(REFIID /*iid*/) const { return true; }

    /// Runs the body of a method unless the fault injector fails the call.
    template <typename Body>
    HRESULT Call(std::string_view call, Body body) {
        const HRESULT injected = faults.Enter(call);
        return FAILED(injected) ? injected : body();
    }

    /// The same for a method with an out parameter, which must not be null and is cleared first.
    template <typename Out, typename Body>
    HRESULT Call(std::string_view call, Out* out, Body body) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = Out{};
        return Call(call, body);
    }

    /// A whole method that only hands out a value.
    template <typename Out, typename Value>
    HRESULT Answer(std::string_view call, Out* out, const Value& value) {
        return Call(call, out, [&] {
            *out = static_cast<Out>(value);
            return S_OK;
        });
    }

    /// A whole method that only hands out a text, in memory of the task allocator.
    HRESULT AnswerText(std::string_view call, LPWSTR* out, const std::wstring& text) {
        return Call(call, out, [&] { return SHStrDupW(text.c_str(), out); });
    }

    FaultInjector& faults;

private:
    template <typename Interface, typename Base = Interface>
    bool Offer(REFIID iid, void** object) {
        if (iid != __uuidof(Interface) || !Offers(iid)) {
            return false;
        }
        *object = static_cast<Interface*>(static_cast<Base*>(this));
        AddRef();
        return true;
    }

    std::atomic<ULONG> references = 1;
};

/// Makes an object and gives its only reference to an out parameter: `return HandOut<Device>(out, faults, state);`.
template <typename Object, typename Interface, typename... Arguments>
HRESULT HandOut(Interface** out, Arguments&&... arguments) {
    *out = new Object(std::forward<Arguments>(arguments)...);
    return S_OK;
}

/// The same for a caller that names the interface by its id.
template <typename Object, typename... Arguments>
HRESULT HandOutAs(REFIID iid, void** out, Arguments&&... arguments) {
    return AdoptReference(new Object(std::forward<Arguments>(arguments)...))->Query(iid, out);
}

}  // namespace test
