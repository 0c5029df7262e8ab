#pragma once

#include <windows.h>

#include <new>

/// Runs the body of a COM method or export and answers its HRESULT. No exception crosses the module's boundary:
/// running out of memory becomes E_OUTOFMEMORY, anything else E_FAIL.
template <typename Body>
HRESULT GuardComCall(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

/// The same for a method that hands out one value: E_POINTER for a null `out`, which is otherwise cleared first.
template <typename Value, typename Body>
HRESULT GuardComGetter(Value* out, Body&& body) noexcept {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = Value{};
    return GuardComCall(body);
}
