// Short ways through the object model for a test. A step that fails throws ComFailure.
#pragma once

#include <QOR_APO_Controller.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/win/Owners.h"

namespace test {

using Endpoint = ComPtr<IQOREndpointInfo5>;
using Mode = ComPtr<IQOROperatingMode>;
using Controls = ComPtr<IQORAPOControlEnumerator3>;
using Control = ComPtr<IQORAPOControl3>;

struct ComFailure : std::runtime_error {
    explicit ComFailure(HRESULT failure);
    HRESULT result;
};

/// Throws on a failure. Answers false for S_FALSE, which ends an enumeration.
bool Must(HRESULT result);

template <typename Interface, typename Other>
ComPtr<Interface> As(const ComPtr<Other>& object) {
    ComPtr<Interface> wanted;
    Must(object.As(&wanted));
    return wanted;
}

/// What a property getter hands out: `Get(control, &IQORAPOControl::get_Value)`.
template <typename Object, typename Interface, typename Value>
auto Get(const ComPtr<Object>& object, HRESULT (Interface::*getter)(Value*)) {
    Value value{};
    Must((object.Get()->*getter)(&value));
    if constexpr (std::is_same_v<Value, BSTR>) {
        return std::wstring(UniqueBstr(value).Get());
    } else if constexpr (std::is_pointer_v<Value>) {
        return AdoptReference(value);
    } else {
        return value;
    }
}

/// A BSTR for an in parameter: `control->put_StrValue(Bstr(L"text").Get())`.
UniqueBstr Bstr(const std::wstring& text);

/// For a program that a test starts: points HKEY_LOCAL_MACHINE at the test's key `rootPath` below HKEY_CURRENT_USER, as
/// the test does, so that both share one registry. Keep the key while the registry is in use; empty when it fails.
UniqueKey ShareRegistry(const wchar_t* rootPath);
/// The system object from the DLL's own class factory, which needs no registration.
ComPtr<IQORAPOSystem> SystemFrom(HMODULE library);

/// Initialises the system with the library's own folder.
ComPtr<IQOREndpointEnumerator> EndpointsOf(const ComPtr<IQORAPOSystem>& system);
/// Throws at the end of the list too.
Endpoint NextEndpoint(const ComPtr<IQOREndpointEnumerator>& endpoints);

std::wstring NameOf(const Mode& mode);
std::vector<Mode> ModesOf(const Endpoint& endpoint);
Mode CurrentMode(const Endpoint& endpoint);
Mode FindMode(const Endpoint& endpoint, const std::wstring& key);
/// Makes the mode with that key the current one.
Mode Select(const Endpoint& endpoint, const std::wstring& key);

Controls ControlsOf(const Mode& mode, QORAPOControlType type = kQORAPO_Cont_Public);
Control FindControl(const Controls& controls, const std::wstring& name);
Control FindControl(const Mode& mode, const std::wstring& name);
/// The text of every listed control, by name.
std::map<std::wstring, std::wstring> ValuesOf(const Mode& mode, QORAPOControlType type = kQORAPO_Cont_Public);

LONG ValueOf(const Mode& mode, const std::wstring& name);
std::wstring TextOf(const Mode& mode, const std::wstring& name);
/// These answer the setter's result.
HRESULT SetValue(const Mode& mode, const std::wstring& name, LONG value);
HRESULT SetText(const Mode& mode, const std::wstring& name, const std::wstring& text);

}  // namespace test
