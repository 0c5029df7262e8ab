#pragma once

#include <span>
#include <string>

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"
#include "common/settings/QORAPOGlobalSettings.h"

/// One operating mode of one endpoint, with the road that a changed control takes: it is saved in the mode's settings,
/// and while the mode is current it also goes to the DSP, and through the engines into the APOs' store.
class CQOROperatingMode final : public ComObjectRoot<PlainCount, IQOROperatingMode> {
public:
    static ComPtr<CQOROperatingMode> CreateForEndpoint(CQORCOMEndpointInfo& endpoint, ModeRecord mode);
    CQOROperatingMode(CQORCOMEndpointInfo& owner, ModeRecord record);

    STDMETHODIMP get_QORAPOControlEnumerator(QORAPOControlType type, IQORAPOControlEnumerator** enumerator) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP RestoreDefaults() override;
    STDMETHODIMP get_APOEnable(LONG* enabled) override;
    STDMETHODIMP put_APOEnable(LONG enable) override;
    STDMETHODIMP get_AutoContentModeEnable(LONG* enabled) override;
    STDMETHODIMP put_AutoContentModeEnable(LONG enable) override;
    STDMETHODIMP put_HpEQTuningSafeArray(SAFEARRAY** array, int length, QORAPOSampleRate rate) override;
    STDMETHODIMP put_HpEQTuning(unsigned char** data, int length, QORAPOSampleRate rate) override;
    STDMETHODIMP get_HpEqDbFilePath(BSTR* path) override;
    STDMETHODIMP get_DatabaseFileName(BSTR* name) override;
    STDMETHODIMP get_EFXChainExists(LONG* exists) override;
    STDMETHODIMP SetControls(APOMODES signalMode, LONG forAutoContentMode) override;

    CQORCOMEndpointInfo& Endpoint() const { return *endpoint.Get(); }
    const QORAPOOperatingMode& Record() const { return *mode; }

    /// Takes over what other objects have stored for this mode. Without a settings key the working values stay.
    void ReadStoredValues();
    /// Gives `control` the working value of its name; false when the mode has no such control.
    bool GetValue(QORVEKValue& control) const;
    /// Changes a control to an integer or a text; `valueNames` are those of the control, if it has any. Answers whether
    /// the value was saved: whatever the DSP, the engines or the APOs' store make of it is not reported.
    bool SetValue(const QORVEKValue& control, const QORVEKNameList& valueNames);

    /// Brackets a batch, (true, false) before it and (false, true) after: in between values are only saved, and at the
    /// end the whole mode is applied once. Does nothing on a mode that is not current.
    void BulkApply(bool begin, bool end);
    /// Makes this mode heard: stores its tuning as the latest and pushes it to the DSP.
    void ApplyAsCurrent();

private:
    void Init();
    /// A key that holds the endpoint's current key counts, and so does every key while the endpoint has none.
    bool IsCurrentMode() const;

    void WriteToDSPCall(const QORVEKValue& control, const QORVEKNameList& valueNames);
    void PrepareDsp(const std::string& changing);
    void PushToDsp();
    void CatchUpIntelDsp();

    void ApplyControl(const QORVEKValue& control);
    void ApplyHeadphoneBlobs(const QORVEKValue& headphoneName);
    void PrepareEngines(const std::string& changing);
    void LoadEngines(bool reset);
    void ExportTuningBlobs(APOMODES signalMode);
    void ApplyModeSwitchControl(const QORVEKValue& control, bool force);
    void RecordUIState(bool force);
    void RecordRestoredUIState();
    void SignalTuningTool(const std::string& changed);

    void StoreBypasses();
    void StoreContentModeName(APOMODES signalMode);
    void StoreChainsAndCurrentMode();

    HRESULT GetGlobalSwitch(const char* name, LONG* enabled);
    HRESULT StoreHpEQTuning(std::span<const uint8_t> tuning, QORAPOSampleRate rate);

    ComPtr<CQORCOMEndpointInfo> endpoint;
    ModeRecord mode;
    std::wstring modeKey;
    QORAPOPublicSettings publicSettings;
    QORAPOGlobalSettings globalSettings;
    QORVEKValueList controls;  ///< The working values, by full name and in the order of the configuration file.
    bool inBulk = false;
    UniqueHandle tuneEvent;
};
