// What the two DSP objects share: taking control values in from COM, and the form of their results.
#pragma once

#include <optional>
#include <string>

#include "QOR_APO_Controller/dsp/DspTrace.h"
#include "QOR_APO_Controller/dsp/QORDspControlMap.h"
#include "QOR_APO_Controller/server/ComObject.h"
#include "QOR_APO_Controller/server/GuardComCall.h"

#include <QOR_APO_Controller.h>

/// The result of a driver interface's request: its status, or E_FAIL when it answered false without a failing status.
HRESULT RequestResult(bool succeeded, HRESULT status);

/// Whether the operating mode last written lets the DSP process. Both are on until a mode says otherwise, so that a
/// configuration file does not bypass the DSP.
struct DspModeFlags {
    bool Processing() const { return efxChainExists != 0 && apoEnable != 0; }

    long efxChainExists = 1;
    long apoEnable = 1;
};

/// Reads the flags and the public controls of `mode`. A control that cannot be read is left out, and an exception on
/// the way is traced with `errorTrace`. Answers the failure of the enumerator, else that of the last control that
/// could not be read, else S_OK.
HRESULT ReadOperatingMode(IQOROperatingMode* mode, const char* errorTrace, DspModeFlags& flags,
                          QORVEKValueList& controls);

/// The controls of a configuration file's default DSP mode; nothing when the file has none.
std::optional<QORDspControlMap> LoadDefaultDspMode(const std::wstring& path);

/// A null text counts as empty.
std::string NarrowBstr(BSTR text);

/// A text or integer value of `put_Property`; nothing for any other type.
std::optional<QORVEKValue> ControlFromVariant(const std::string& name, const VARIANT& value);

/// The numbers in decimal, with dots between them.
template <typename Numbers>
std::wstring JoinVersion(const Numbers& numbers) {
    std::wstring text;
    for (const auto number : numbers) {
        text += (text.empty() ? L"" : L".") + std::to_wstring(number);
    }
    return text;
}

/// The body of `get_ApoVersion`.
HRESULT GetApoVersion(BSTR* version);

/// Gives a client that asked for it the message of `error`, and traces it.
void ReportPushError(const std::exception& error, const char* trace, BSTR* errorText);

/// Runs the push of a configuration file. A standard exception is reported as above and answers E_ABORT.
template <typename Push>
HRESULT PushConfigFile(const char* errorTrace, BSTR* errorText, const Push& push) {
    try {
        return push();
    } catch (const std::exception& error) {
        ReportPushError(error, errorTrace, errorText);
        return E_ABORT;
    }
}

/// The body of `CreateForEndpoint`: a new object that is open on `deviceId`, or the failure of the second attempt.
template <typename Class, typename Interface>
HRESULT CreateOpenDspObject(std::wstring deviceId, Interface** dsp) {
    if (dsp == nullptr) {
        return E_POINTER;
    }
    *dsp = nullptr;
    const HRESULT result = GuardComCall([&] {
        const ComPtr<Class> object = MakeComObject<Class>();
        object->put_dspDeviceId(deviceId.data());
        const HRESULT retried = object->put_dspDeviceId(deviceId.data());  // Does nothing once the object is open.
        return FAILED(retried) ? retried : HandOut(object, dsp);
    });
    DspTrace("status=0x%x, %s\n", result, SUCCEEDED(result) ? "OK" : "FAILED");
    return result;
}
