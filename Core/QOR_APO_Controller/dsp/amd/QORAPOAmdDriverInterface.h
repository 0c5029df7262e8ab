#pragma once

#include <string>

#include "QOR_APO_Controller/dsp/DspDriverAccess.h"
#include "QOR_APO_Controller/dsp/amd/AcpProtocol.h"

/// The connection to the DSP of an AMD audio co-processor. For one thread at a time; every call blocks.
///
/// A request answers whether it succeeded and leaves the driver's HRESULT in `status`, which may be a success although
/// the reply was unusable. Without a connection it is E_FAIL.
class QORAPOAmdDriverInterface {
public:
    /// Looks for the DSP behind the first render endpoint whose id begins with `deviceId`, in any case, and that has
    /// one. After a failure the object stays closed for good.
    QORAPOAmdDriverInterface(HRESULT& status, const std::wstring& deviceId);

    bool GetParameter(HRESULT& status, AcpDspParamId id, DspBytes& block);
    /// A block above `kAcpMaxBlockSize` is refused with E_INVALIDARG.
    bool SetParameter(HRESULT& status, AcpDspParamId id, DspByteView block);

private:
    HRESULT Discover(const std::wstring& deviceId);
    /// Nothing when the next endpoint may be tried.
    std::optional<HRESULT> TryEndpoint(IMMDeviceEnumerator* enumerator, IMMDevice* endpoint);

    ComPtr<IKsControl> control;  ///< Null while closed.
};
