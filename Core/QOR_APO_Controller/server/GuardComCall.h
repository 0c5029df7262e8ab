#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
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

/// What a client has passed for an enumeration. That may be any 32-bit number, and one outside the enumeration's range
/// must not be read as the enumeration: check it through this first.
template <typename Enumeration>
uint32_t PassedNumber(const Enumeration& argument) {
    uint32_t number = 0;
    static_assert(sizeof argument == sizeof number);
    std::memcpy(&number, &argument, sizeof number);
    return number;
}
