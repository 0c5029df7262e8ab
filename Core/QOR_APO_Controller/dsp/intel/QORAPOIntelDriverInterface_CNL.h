#pragma once

#include <optional>
#include <span>
#include <string>

#include "QOR_APO_Controller/dsp/DspDriverAccess.h"
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"

#include <QOR_APO_Controller.h>

/// The connection to the post-processing module of an Intel Smart Sound Technology DSP. For one thread at a time;
/// every call blocks.
///
/// A request answers whether it succeeded and leaves the driver's HRESULT in `status`, which may be a success although
/// the reply was unusable. Without a connection it is E_FAIL.
class QORAPOIntelDriverInterface_CNL final {
public:
    /// The status of `GetAPIVersion` and `GetModuleInfo` when discovery did not get that far (STATUS_UNSUCCESSFUL).
    static constexpr HRESULT kUnsuccessful = static_cast<HRESULT>(0xC0000001);

    /// Looks for the module behind the render endpoint `deviceId` and hands it `event`, which may be null and must
    /// outlive this object. After a failure the object stays closed for good.
    QORAPOIntelDriverInterface_CNL(HRESULT& status, HANDLE event, const std::wstring& deviceId);
    QORAPOIntelDriverInterface_CNL(const QORAPOIntelDriverInterface_CNL&) = delete;
    QORAPOIntelDriverInterface_CNL& operator=(const QORAPOIntelDriverInterface_CNL&) = delete;
    ~QORAPOIntelDriverInterface_CNL();

    /// APO while closed.
    QORDSPOffloadPlatType GetPlatType() const;

    /// These two tell what discovery saw last, also when it failed.
    bool GetAPIVersion(HRESULT& status, uint8_t& version, uint8_t& features) const;
    bool GetModuleInfo(HRESULT& status, std::string& name, std::string& version) const;

    /// Without a connection this one answers false with the status 0.
    bool GetPPModuleStatus(HRESULT& status, uint8_t& state, uint8_t requestByte);
    bool SetPPModuleStatus(HRESULT& status, uint8_t state, uint8_t requestByte);
    HRESULT IsPPModuleInstantiated(uint8_t& instantiated);

    /// Copies the block to the start of `buffer`; one that does not fit is a failure.
    bool GetParameter(HRESULT& status, IsstDspParamId id, std::span<uint8_t> buffer, uint8_t setDefault);
    /// A block above `kIsstMaxBlockSize` is refused with E_INVALIDARG.
    bool SetParameter(HRESULT& status, IsstDspParamId id, DspByteView block, uint8_t setDefault);

    /// Takes the event back from the driver; S_OK when it has none.
    virtual HRESULT ReleaseEvent();

private:
    HRESULT Discover(const std::wstring& deviceId);
    HRESULT ProbeAudioModule(IKsControl* filter);
    /// S_OK when the pin in `address` has a module that we know, S_FALSE when the next pin may be tried.
    HRESULT TryPin(IKsControl* filter);
    bool ChooseModule(const std::vector<IsstModule>& modules);
    /// Whether there is a connection; if not, `status` is E_FAIL and `trace` is traced.
    bool CheckConnection(HRESULT& status, const char* trace) const;
    KsAnswer Send(KsExchange exchange);

    uint64_t eventHandle;
    bool eventRegistered = false;
    ComPtr<IKsControl> control;  ///< Null while closed.
    IsstAddress address;
    std::optional<IsstApiVersion> apiVersion;
    std::optional<IsstModule> lastModule;  ///< The last one examined: once open, the chosen one.
};
