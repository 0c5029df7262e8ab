// Owner types for the Win32 and COM resources that this library holds.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <utility>

using Microsoft::WRL::ComPtr;

/// Takes over a reference that the caller holds. Never use ComPtr::Attach for this: MinGW's adds another reference.
template <typename T>
ComPtr<T> AdoptReference(T* object) {
    ComPtr<T> owner;
    *owner.GetAddressOf() = object;
    return owner;
}

/// Owns one handle or pointer, null meaning none, and gives it to `Close` at the end.
template <typename Handle, auto Close>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(Handle owned) : handle(owned) {}
    UniqueResource(UniqueResource&& other) noexcept : handle(other.Detach()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    ~UniqueResource() { Reset(); }

    explicit operator bool() const { return handle != nullptr; }
    Handle Get() const { return handle; }

    /// Lets go of what is held and answers the place for an out parameter.
    Handle* Put() {
        Reset();
        return &handle;
    }

    /// Hands the resource over to the caller.
    Handle Detach() { return std::exchange(handle, nullptr); }

    void Reset(Handle owned = nullptr) {
        if (Handle old = std::exchange(handle, owned)) {
            Close(old);
        }
    }

private:
    Handle handle = nullptr;
};

namespace owners_detail {
// The address of an imported function is no constant expression, so each gets a function of our own.
inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}
inline void CloseKey(HKEY key) {
    RegCloseKey(key);
}
inline void CloseModule(HMODULE module) {
    FreeLibrary(module);
}
inline void FreeBstr(BSTR text) {
    SysFreeString(text);
}
inline void FreeTaskMemory(void* memory) {
    CoTaskMemFree(memory);
}
inline void FreeLocalMemory(void* memory) {
    LocalFree(memory);
}
}  // namespace owners_detail

/// Not for INVALID_HANDLE_VALUE: test what CreateFileW answers before wrapping it.
using UniqueHandle = UniqueResource<HANDLE, owners_detail::CloseKernelHandle>;
using UniqueKey = UniqueResource<HKEY, owners_detail::CloseKey>;
using UniqueModule = UniqueResource<HMODULE, owners_detail::CloseModule>;
using UniqueBstr = UniqueResource<BSTR, owners_detail::FreeBstr>;
template <typename T>
using UniqueTaskMemory = UniqueResource<T*, owners_detail::FreeTaskMemory>;
template <typename T>
using UniqueLocalMemory = UniqueResource<T*, owners_detail::FreeLocalMemory>;

/// A VARIANT that starts empty and is cleared at the end.
struct UniqueVariant : VARIANT {
    UniqueVariant() : VARIANT{} {}
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    ~UniqueVariant() { VariantClear(this); }
};

/// A PROPVARIANT that starts empty and is cleared at the end.
struct UniquePropVariant : PROPVARIANT {
    UniquePropVariant() : PROPVARIANT{} {}
    UniquePropVariant(const UniquePropVariant&) = delete;
    UniquePropVariant& operator=(const UniquePropVariant&) = delete;
    ~UniquePropVariant() { PropVariantClear(this); }
};

/// Initialises COM on this thread for a scope. A thread that is already in another kind of apartment stays there, and
/// COM is usable all the same: only a call that succeeded is undone.
class ComApartment {
public:
    explicit ComApartment(COINIT model) : status(CoInitializeEx(nullptr, model)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(status)) {
            CoUninitialize();
        }
    }

    HRESULT Status() const { return status; }

private:
    HRESULT status;
};
