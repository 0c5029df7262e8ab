#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOR_APO_Controller/QORAPOSystem.h"
#include "QOR_APO_Controller/endpoint/AutoContentModes.h"
#include "QOR_APO_Controller/endpoint/DspBinding.h"
#include "QOR_APO_Controller/endpoint/HeadsetDetection.h"
#include "QOR_APO_Controller/endpoint/HostEngines.h"
#include "QOR_APO_Controller/endpoint/UIState.h"
#include "common/settings/QORAPOModeSelector.h"

class CQOROperatingMode;

/// One audio endpoint: its configuration, its current mode, and the three places that its modes send values to, which
/// are the APOs' store, the engines that compute what goes there, and the DSP.
///
/// It has the slot of IQOREndpointInfo6, but clients have never been given that interface.
class CQORCOMEndpointInfo final
    : public ComObjectRoot<PlainCount, IQOREndpointInfo6, IQOREndpointInfo, IQOREndpointInfo2, IQOREndpointInfo3,
                           IQOREndpointInfo4, IQOREndpointInfo5> {
public:
    /// The object is of no use until SetInfo has succeeded.
    static ComPtr<CQORCOMEndpointInfo> CreateEndpoint(CQORAPOSystem* system);
    explicit CQORCOMEndpointInfo(CQORAPOSystem* owner) : system(owner) {}

    /// Binds the object to an endpoint and loads its configuration; answers a QORAPOConfigurationFile::LoadResult.
    uint32_t SetInfo(const QORAPOEndpointInfo& description, QORAPOEndpointConfig loadType);
    /// Looks for an Intel DSP, then for an AMD one.
    void BindDspInterfaces();

    // IQOREndpointInfo
    STDMETHODIMP get_FriendlyName(BSTR* name) override;
    STDMETHODIMP get_ConfigFile(BSTR* path) override;
    STDMETHODIMP get_RegistryPath(BSTR* path) override;
    STDMETHODIMP GetOpModeEnumerator(IQORAPOOpModeEnumerator** enumerator) override;
    STDMETHODIMP SetDefault() override;
    STDMETHODIMP put_OpMode(IQOROperatingMode* mode) override;
    STDMETHODIMP get_OpMode(IQOROperatingMode** mode) override;
    STDMETHODIMP GetConfig(QORAPOEndpointConfig* config) override;
    STDMETHODIMP SetConfig(QORAPOEndpointConfig config) override;
    STDMETHODIMP get_config_enum(IQORAPOConfigEnumerator** enumerator) override;
    // IQOREndpointInfo2
    STDMETHODIMP get_EndpointProp(QORAPOEndpointProperty property, ULONG* value) override;
    STDMETHODIMP GetIntelInterface(IQORAPOIntelDSP** intelDsp) override;
    STDMETHODIMP GetAmdInterface(IQORAPOAmdDSP** amdDsp) override;
    // IQOREndpointInfo3
    STDMETHODIMP get_HeadsetConnected(LONG* connected) override;
    // IQOREndpointInfo4
    STDMETHODIMP GetDspOffloadPlatType(QORDSPOffloadPlatType* type) override;
    STDMETHODIMP get_APOOnOff(LONG* enabled) override;
    STDMETHODIMP put_APOOnOff(LONG enable) override;
    // IQOREndpointInfo5
    STDMETHODIMP IsCAPXAPOInstalled(LONG* installed) override;
    STDMETHODIMP SetTuningMode(LONG enable) override;
    // IQOREndpointInfo6
    STDMETHODIMP ReInstallUIState() override;

    /// The key of the mode last selected or read through this object, else of the stored one, else empty. Once it has
    /// one, this object does not notice that another selects a different mode.
    std::wstring GetCurrentModeKey();
    /// The key of the mode last selected by anyone, else of the configuration's default mode.
    std::wstring GetStoredModeKey();
    /// A new object for the mode with exactly that key; null when the configuration has none.
    ComPtr<CQOROperatingMode> MakeMode(const std::wstring& key);
    /// Takes "ApoOpMode:<mode>/<speaker>" apart; true when neither half is empty.
    static bool SplitModeKey(const std::wstring& key, std::string& mode, std::string& speaker);
    /// Stores, for each kind of content, the tuning of the mode that serves it.
    void SelectAutoContentMode();
    /// True once: for the mode object that is to copy the process switch into the APOs' store.
    bool ClaimProcessEnableMirror() { return !std::exchange(processEnableMirrored, true); }

    // What the modes and their controls work with.
    const QORAPOProcessInfo& Catalogue() const { return system->Catalogue(); }
    const QORAPOEndpointInfo& Description() const { return endpointInfo; }
    IMMDevice* Device() const { return endpointInfo.device.Get(); }
    const QORAPOConfigurationFile& Configuration() const { return configFile; }
    QORPropertyStoreAPI& Store() { return *propertyStore; }
    UIState SavedUIState() { return {*propertyStore, endpointInfo}; }
    HostEngines& Engines() { return engines; }
    DspBinding& Dsp() { return dsp; }
    bool IsCapxInstalled() const { return capxInstalled; }
    bool IsInTuningMode() const { return tuningMode; }

private:
    bool IsFirstRun() const;
    void AdoptUIState();
    void LoadUIStateControlsToCAPXAPOs();
    ModeRecord FindMode(const std::wstring& key) const;
    HRESULT SelectOpModeByName(const std::wstring& name);
    HRESULT BindAmdDsp();

    ComPtr<CQORAPOSystem> system;
    QORAPOEndpointInfo endpointInfo;
    QORAPOModeSelector modeSelector;
    QORAPOConfigurationFile configFile;
    std::vector<HeadsetDetection> headsetDetectors = HeadsetDetection::MakeAll();
    AutoContentModes contentModes;
    std::unique_ptr<QORPropertyStoreAPI> propertyStore;
    DspBinding dsp;
    HostEngines engines;
    std::wstring cachedModeKey;
    bool processEnableMirrored = false;
    bool capxInstalled = true;  ///< The endpoint has APO property stores; without them values go to the registry.
    bool tuningMode = false;    ///< A tuning tool is at work: non-public controls open up, and no UI state is saved.
};
