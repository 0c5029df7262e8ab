/*
 * Walks the COM object model for a test: from the DLL's class factory to the system, its
 * endpoints, their modes and finally single controls. Results go through Must, directly or by way
 * of Get and As, so a failed step leaves as ComFailure and callers can chain calls without checks.
 * ShareRegistry instead answers an empty key, and SetValue and SetText hand back the setter's own
 * result.
 */
#include "support/client/ComClient.h"

#include <cstdio>

namespace test {
namespace {

// Thrown where the calls themselves succeed but yield nothing: no further endpoint, or no mode
// with the wanted key.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490);

std::string Describe(HRESULT result) {
    char text[40];
    std::snprintf(text, sizeof text, "A COM call failed with 0x%08lX", result);
    return text;
}

}  // namespace

ComFailure::ComFailure(HRESULT failure) : std::runtime_error(Describe(failure)), result(failure) {}

// Success codes other than S_FALSE answer true, so an enumeration loop can use the result as its
// condition.
bool Must(HRESULT result) {
    if (FAILED(result)) {
        throw ComFailure(result);
    }
    return result != S_FALSE;
}

UniqueBstr Bstr(const std::wstring& text) {
    return UniqueBstr(SysAllocString(text.c_str()));
}

// The override holds for the whole process. The client programs call this before they load the
// library, so that it finds the test's keys from the start.
UniqueKey ShareRegistry(const wchar_t* rootPath) {
    UniqueKey root;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, rootPath, 0, KEY_ALL_ACCESS, root.Put()) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, root.Get()) != ERROR_SUCCESS) {
        return {};
    }
    return root;
}

ComPtr<IQORAPOSystem> SystemFrom(HMODULE library) {
    auto* getClassObject = reinterpret_cast<decltype(&DllGetClassObject)>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    // GetLastError is read only when the export is missing, before another call can replace the
    // error.
    Must(getClassObject != nullptr ? S_OK : HRESULT_FROM_WIN32(GetLastError()));
    ComPtr<IClassFactory> factory;
    ComPtr<IQORAPOSystem> system;
    Must(getClassObject(CLSID_QORAPOSystem, IID_PPV_ARGS(&factory)));
    Must(factory->CreateInstance(nullptr, IID_PPV_ARGS(&system)));
    return system;
}

ComPtr<IQOREndpointEnumerator> EndpointsOf(const ComPtr<IQORAPOSystem>& system) {
    Must(system->InitializeSystem(nullptr));
    return Get(system, &IQORAPOSystem::EnumerateQOREndpoints);
}

Endpoint NextEndpoint(const ComPtr<IQOREndpointEnumerator>& endpoints) {
    const ComPtr<IQOREndpointInfo> endpoint = Get(endpoints, &IQOREndpointEnumerator::Next);
    // Get does not treat S_FALSE as an error, so the end of the list arrives here as an empty
    // pointer and is turned into an exception.
    Must(endpoint ? S_OK : kNotFound);
    return As<IQOREndpointInfo5>(endpoint);
}

std::wstring NameOf(const Mode& mode) {
    return Get(mode, &IQOROperatingMode::get_Name);
}

std::vector<Mode> ModesOf(const Endpoint& endpoint) {
    const auto enumerator = Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator);
    std::vector<Mode> modes;
    // S_FALSE ends the loop normally, while a failure throws and the modes gathered so far are
    // dropped.
    for (Mode mode; Must(enumerator->Next(&mode));) {
        modes.push_back(mode);
    }
    return modes;
}

Mode CurrentMode(const Endpoint& endpoint) {
    return Get(endpoint, &IQOREndpointInfo::get_OpMode);
}

// The key is compared with the mode's whole name, in the form that ModeText::Key builds.
Mode FindMode(const Endpoint& endpoint, const std::wstring& key) {
    for (const Mode& mode : ModesOf(endpoint)) {
        if (NameOf(mode) == key) {
            return mode;
        }
    }
    throw ComFailure(kNotFound);
}

Mode Select(const Endpoint& endpoint, const std::wstring& key) {
    Mode mode = FindMode(endpoint, key);
    Must(endpoint->put_OpMode(mode.Get()));
    return mode;
}

Controls ControlsOf(const Mode& mode, QORAPOControlType type) {
    ComPtr<IQORAPOControlEnumerator> controls;
    Must(mode->get_QORAPOControlEnumerator(type, &controls));
    return As<IQORAPOControlEnumerator3>(controls);
}

Control FindControl(const Controls& controls, const std::wstring& name) {
    ComPtr<IQORAPOControl> control;
    Must(controls->GetControlFromName(Bstr(name).Get(), &control));
    return As<IQORAPOControl3>(control);
}

// Searches through the public enumerator, the default type of ControlsOf. ValueOf, TextOf,
// SetValue and SetText all come this way.
Control FindControl(const Mode& mode, const std::wstring& name) {
    return FindControl(ControlsOf(mode), name);
}

// The display value serves as the key, so of two controls with the same one the later remains.
std::map<std::wstring, std::wstring> ValuesOf(const Mode& mode, QORAPOControlType type) {
    const Controls controls = ControlsOf(mode, type);
    std::map<std::wstring, std::wstring> values;
    for (ComPtr<IQORAPOControl> control; Must(controls->Next(&control));) {
        values[Get(control, &IQORAPOControl::get_DisplayValue)] =
            Get(As<IQORAPOControl2>(control), &IQORAPOControl2::get_StrValue);
    }
    return values;
}

LONG ValueOf(const Mode& mode, const std::wstring& name) {
    return Get(FindControl(mode, name), &IQORAPOControl::get_Value);
}

std::wstring TextOf(const Mode& mode, const std::wstring& name) {
    return Get(FindControl(mode, name), &IQORAPOControl2::get_StrValue);
}

// Only the lookup throws; a refusal by the setter is returned, so that a test can check it.
HRESULT SetValue(const Mode& mode, const std::wstring& name, LONG value) {
    return FindControl(mode, name)->put_Value(value);
}

HRESULT SetText(const Mode& mode, const std::wstring& name, const std::wstring& text) {
    return FindControl(mode, name)->put_StrValue(Bstr(text).Get());
}

}  // namespace test
