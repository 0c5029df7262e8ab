#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "QOR_APO_Controller/dsp/DspObjectSupport.h"
#include "QOR_APO_Controller/dsp/intel/IntelBlockChannel.h"
#include "QOR_APO_Controller/dsp/intel/IntelMainBlock.h"

/// The method table of `CQORAPOIntelDSP`, which has three slots beyond its interface. They answer E_FAIL unless the
/// object is open.
struct QORAPOIntelDSPTable : IQORAPOIntelDSP {
    /// Reads the main block and discards it.
    virtual HRESULT GetControlParams() = 0;
    /// Switches the post-processing module on or off, and prints the outcome.
    virtual HRESULT SetPPModuleStatus(uint8_t moduleState, uint8_t requestByte) = 0;
    /// Reads parameter 19 and discards it.
    virtual HRESULT ReadParameter19() = 0;
};

/// Carries an endpoint's control values to the post-processing module of an Intel Smart Sound Technology DSP, and sets
/// the event "Global\DSPQORControlChangeEvent", if there is one, after each change. Apartment-threaded; every call
/// blocks while it talks to the driver.
class CQORAPOIntelDSP final : public ComObjectRoot<PlainCount, QORAPOIntelDSPTable, IQORAPOIntelDSP> {
public:
    /// A new object that is open on the endpoint with that device id; a failure and null when it has no such DSP.
    static HRESULT CreateForEndpoint(const std::wstring& deviceId, IQORAPOIntelDSP** dsp);

    CQORAPOIntelDSP();

    STDMETHODIMP GetAPIVersion(unsigned char* version, unsigned char* features) override;
    /// Also prints the module's name, version and state to standard output.
    STDMETHODIMP GetModuleInfo(BSTR* name, BSTR* version) override;
    STDMETHODIMP GetQORDSPVersion(BSTR* text) override;
    /// `errorText` may be null, and is written only with the answer E_ABORT.
    STDMETHODIMP ProcessConfigFile(BSTR fileName, BSTR* errorText, long setDefault) override;
    STDMETHODIMP WriteControls(IQOROperatingMode* mode, BSTR technologyName, long setDefault) override;
    /// Does not set the change event.
    STDMETHODIMP put_APOEnable(long enable, long setDefault) override;
    /// Only tells whether the DSP answers; the value is always empty.
    STDMETHODIMP get_Property(BSTR name, long setDefault, VARIANT* value) override;
    STDMETHODIMP put_Property(BSTR name, long setDefault, VARIANT value) override;
    /// An object that is open keeps its device. Opening an MTL DSP takes 2.5 s.
    STDMETHODIMP put_dspDeviceId(LPWSTR id) override;
    STDMETHODIMP get_ApoVersion(BSTR* version) override;
    STDMETHODIMP GetIsstDspPlatType(QORDSPOffloadPlatType* platform) override;

    HRESULT GetControlParams() override;
    HRESULT SetPPModuleStatus(uint8_t moduleState, uint8_t requestByte) override;
    HRESULT ReadParameter19() override;

private:
    struct Versions {
        std::array<uint32_t, 4> library;
        std::array<uint32_t, 3> module;
    };

    ~CQORAPOIntelDSP() override;

    bool IsOpen() const { return state != APO; }
    void SignalChange() const;

    // Opening, and questions to the DSP: QORAPOIntelDSP.cpp.
    HRESULT InitCNlakeDsp(const std::wstring& deviceId);
    bool SendConfigurationCML(const std::wstring& deviceId, HRESULT openStatus);
    bool SendConfigurationTGLV1(const std::wstring& deviceId, HRESULT openStatus);
    HRESULT PrintPPModuleStatus(uint8_t& moduleState);
    std::optional<Versions> ReadVersions();

    // Whole modes and the processing switch: QORAPOIntelDSPModes.cpp.
    HRESULT PushMode(const QORDspControlMap& map, long setDefault);
    HRESULT SetControlParams(const QORDspControlMap& map, long setDefault);
    HRESULT SetControlParamsTGLV1(const QORDspControlMap& map, long setDefault);
    void FillMode(const QORDspControlMap& map, IntelControlBlockCML& block);
    void FillMode(const QORDspControlMap& map, IntelControlBlockTGL& block);
    HRESULT SendMode(const QORDspControlMap& map, const IntelControlBlockCML& block);
    HRESULT SendMode(const QORDspControlMap& map, const IntelControlBlockTGL& block);
    template <typename Block>
    HRESULT RewriteMainBlock(const QORDspControlMap& map, long setDefault, const char* readTrace,
                             const char* writeTrace);
    HRESULT SwitchProcessingCML(bool enable);
    HRESULT SwitchProcessingTGLV1(bool enable);

    // Single controls: QORAPOIntelDSPControls.cpp.
    HRESULT put_Property_CNL(const std::string& name, long setDefault, const VARIANT& value);
    HRESULT put_Property_TGLV1(const std::string& name, long setDefault, const VARIANT& value);
    bool RememberControl(const std::string& name, const VARIANT& value);
    QORDspControlMap Remembered(std::initializer_list<std::string_view> texts) const;
    void FillFeature(const std::string& name, IntelControlBlockCML& block);
    void FillFeature(const std::string& name, IntelControlBlockTGL& block);
    void FillPersonalEQ(const std::string& name, IntelEQModeBlock& block);
    HRESULT WriteAndSignal(const IntelControlBlockCML& block);
    HRESULT WriteAndSignal(const IntelControlBlockTGL& block);
    void SendFilterBlocks(const std::string& name);

    QORDSPOffloadPlatType state = APO;  ///< The platform once open.
    QORVEKValueList writtenControls;    ///< What the last mode and the single writes since then have set.
    DspModeFlags modeFlags;
    ToneSettings geqCache;
    std::optional<Versions> versions;  ///< Read once.

    // Destroyed from the bottom up: the driver lets go of the event before it is closed.
    UniqueHandle changeEvent;
    std::unique_ptr<QORAPOIntelDriverInterface_CNL> driver;
    std::optional<IntelBlockChannel> blocks;  ///< There whenever the object is open.
};
