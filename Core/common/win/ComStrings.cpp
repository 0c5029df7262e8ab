#include "common/win/ComStrings.h"

#include <mmdeviceapi.h>

#include <algorithm>

HRESULT NarrowToBSTR(const std::string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const size_t length = std::max<size_t>(text.size(), 1);
    *out = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::copy_n(reinterpret_cast<const unsigned char*>(text.c_str()), length, *out);
    return S_OK;
}

HRESULT WideToBSTR(const std::wstring& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = SysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::wstring GetDeviceIdString(IMMDevice* device) {
    UniqueTaskMemory<wchar_t> id;
    if (device == nullptr || FAILED(device->GetId(id.Put())) || !id) {
        return {};
    }
    return id.Get();
}
