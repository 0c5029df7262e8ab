#pragma once

#include <memory>
#include <string>

#include "QOR_APO_Controller/dsp/DspObjectSupport.h"
#include "QOR_APO_Controller/dsp/amd/AcpProtocol.h"
#include "QOR_APO_Controller/dsp/amd/AmdBlocks.h"

class QORAPOAmdDriverInterface;

/// The method table of `CQORAPOAmdDSP`, which has one slot beyond its interface.
struct QORAPOAmdDSPTable : IQORAPOAmdDSP {
    virtual HRESULT STDMETHODCALLTYPE get_ApoVersion(BSTR* version) = 0;
};

/// Carries an endpoint's control values to the DSP of an AMD audio co-processor. Apartment-threaded; every call blocks
/// while it talks to the driver. It signals no change event.
class CQORAPOAmdDSP final : public ComObjectRoot<PlainCount, QORAPOAmdDSPTable, IQORAPOAmdDSP> {
public:
    /// A new object that is not open yet.
    static HRESULT CreateInstance(IQORAPOAmdDSP** dsp);
    /// A new object that is open on the endpoint with that device id; E_FAIL and null when it has no such DSP.
    static HRESULT CreateForEndpoint(const std::wstring& deviceId, IQORAPOAmdDSP** dsp);

    CQORAPOAmdDSP();

    /// `errorText` may be null, and is written only with the answer E_ABORT.
    STDMETHODIMP ProcessConfigFile(BSTR fileName, BSTR* errorText, long setDefault) override;
    STDMETHODIMP WriteControls(IQOROperatingMode* mode, BSTR technologyName, long setDefault) override;
    STDMETHODIMP put_APOEnable(long enable, long setDefault) override;
    /// Only tells whether the DSP answers, by S_OK or S_FALSE; the value is always empty.
    STDMETHODIMP get_Property(BSTR name, long setDefault, VARIANT* value) override;
    /// Answers E_NOTIMPL for all but the MBHL controls, also after it has sent an EQ block.
    STDMETHODIMP put_Property(BSTR name, long setDefault, VARIANT value) override;
    /// An object that is open keeps its device.
    STDMETHODIMP put_dspDeviceId(LPWSTR id) override;
    STDMETHODIMP get_AmdDSPVersion(BSTR* version) override;
    STDMETHODIMP get_ApoVersion(BSTR* version) override;

private:
    ~CQORAPOAmdDSP() override;

    HRESULT InitAmdAcpDsp(const std::wstring& id);

    HRESULT SetControlParams(const QORDspControlMap& map);
    HRESULT RewriteMainBlock(const QORDspControlMap& map, AmdSettings& settings);
    HRESULT WriteControl(const QORVEKValue& control);
    HRESULT WriteMbhlControl(const std::string& name);

    // Blocks of their own; a push goes on whatever becomes of them.
    void SetMultirateControlParams();
    void SetActiveEQControls(const QORDspControlMap& map);
    void SetParametricEQCoef(const QORDspControlMap& map, const char* name);

    HRESULT ReadMainBlock(AmdControlBlock& block);
    HRESULT ReadBackMainBlock();
    HRESULT Send(AcpDspParamId id, DspByteView block);

    QORDSPOffloadPlatType state = APO;  ///< AMD once open.
    QORVEKValueList writtenControls;
    DspModeFlags modeFlags;
    std::wstring moduleFolder;  ///< Where coefficient files lie.
    std::wstring endpointId;
    std::unique_ptr<QORAPOAmdDriverInterface> driver;  ///< Connected whenever `state` is AMD.
};
