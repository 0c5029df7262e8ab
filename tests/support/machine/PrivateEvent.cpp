#include "support/machine/PrivateEvent.h"

#include <span>

namespace test {
namespace {

using OpenEventFunction = decltype(&OpenEventW);

std::wstring PrivateName(const std::wstring& name) {
    return name + L"." + std::to_wstring(GetCurrentProcessId());
}

OpenEventFunction SystemOpenEvent() {
    const FARPROC function = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "OpenEventW");
    return reinterpret_cast<OpenEventFunction>(reinterpret_cast<void*>(function));
}

HANDLE WINAPI OpenPrivateEvent(DWORD access, BOOL inherit, LPCWSTR name) {
    return SystemOpenEvent()(access, inherit, PrivateName(name).c_str());
}

/// The addresses of all the functions that `module` imports.
std::span<OpenEventFunction> ImportSlots(HMODULE module) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    return {reinterpret_cast<OpenEventFunction*>(base + table.VirtualAddress), table.Size / sizeof(OpenEventFunction)};
}

void RedirectOpenEvent(HMODULE module) {
    const OpenEventFunction system = SystemOpenEvent();
    for (OpenEventFunction& slot : ImportSlots(module)) {
        DWORD protection = 0;
        if (slot == system && VirtualProtect(&slot, sizeof(slot), PAGE_READWRITE, &protection)) {
            slot = OpenPrivateEvent;
            VirtualProtect(&slot, sizeof(slot), protection, &protection);
        }
    }
}

}  // namespace

UniqueHandle CreatePrivateEvent(const std::wstring& name) {
    for (const HMODULE module : {GetModuleHandleW(nullptr), GetModuleHandleW(L"vuzedi64.dll")}) {
        if (module != nullptr) {
            RedirectOpenEvent(module);
        }
    }
    return UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, PrivateName(name).c_str()));
}

}  // namespace test
