#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config/QORAPOLocation.h"
#include "common/settings/QORCapxEndpointStore.h"
#include "common/settings/RegistryFallback.h"

/// The endpoint argument of QORPropertyStoreAPI: pass an endpoint id or a device. A null device means the default
/// render endpoint. When a device gives no id, the operation answers false and touches no store.
struct QOREndpointArg {
    QOREndpointArg(const std::string& endpointId) : id(endpointId) {}
    QOREndpointArg(IMMDevice* device);
    QOREndpointArg(const ComPtr<IMMDevice>& device) : QOREndpointArg(device.Get()) {}

    std::optional<std::string> id;
};

/// The one door to the settings that the APOs read. They go to the APOs' property stores where the endpoint has them
/// ("CAPX"), else to the registry; the constructor decides, once and for every endpoint that is named later.
///
/// Each operation answers true when every value that it touches was read or written. No lock.
class QORPropertyStoreAPI {
public:
    using Blob = std::vector<uint8_t>;

    /// While one lives, writes to the registry share the keys that they open, which saves four calls in five. Keep it
    /// to one operation: an open key does not notice that the right to write it was withdrawn.
    class WriteBatch {
    public:
        explicit WriteBatch(QORPropertyStoreAPI& store);
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        ~WriteBatch();

    private:
        QORPropertyStoreAPI& api;
    };

    /// Tells through `capxOut`, unless null, whether the device has APO property stores.
    QORPropertyStoreAPI(IMMDevice* device, bool* capxOut);

    /// Opens the APO property stores of a further endpoint.
    bool AddEndpoint(const std::string& endpointId);
    static bool GetDefaultRenderEndpointId(std::string& out);

    /// `value` comes in holding nothing but the type wanted, which the registry needs; the caller clears it.
    bool GetValue(const std::wstring& keyText, PROPVARIANT* value, const QOREndpointArg& endpoint);
    bool SetValue(const std::wstring& keyText, const PROPVARIANT* value, const QOREndpointArg& endpoint);

    /// A failed read gives 0, or an empty text. The registry keeps the first 249 characters of a text.
    bool GetDword(const std::wstring& keyText, uint32_t& out, const QOREndpointArg& endpoint);
    bool SetDword(const std::wstring& keyText, uint32_t value, const QOREndpointArg& endpoint);
    bool GetString(const std::wstring& keyText, std::string& out, const QOREndpointArg& endpoint);
    bool SetString(const std::wstring& keyText, const std::string& value, const QOREndpointArg& endpoint);
    /// Refuses an empty blob.
    bool SetBlob(const std::wstring& keyText, const Blob& blob, const QOREndpointArg& endpoint);

    /// Stores a slot's tuning blob for the signal-processing mode `index`, an APOMODES value. Modes other than
    /// default, media, movie and communications name the slot's latest state.
    bool SetSlotBlob44k(QORAPOLocation slot, const Blob& blob, const QOREndpointArg& endpoint, int32_t index);
    bool SetSlotBlob48k(QORAPOLocation slot, const Blob& blob, const QOREndpointArg& endpoint, int32_t index);
    /// Tries both texts even when the first fails. The EFX51 slot has neither channels nor a bypass.
    bool SetSlotChainChannels(QORAPOLocation slot, const std::string& input, const std::string& output,
                              const QOREndpointArg& endpoint);
    bool SetSlotBypass(QORAPOLocation slot, bool bypass, const QOREndpointArg& endpoint);

    bool SetAutoContentModeEnable(bool enable, const QOREndpointArg& endpoint);
    /// A failed read leaves `enable` alone.
    bool GetAutoContentModeEnable(bool& enable, const QOREndpointArg& endpoint);
    bool SetProcessEnable(bool enable, const QOREndpointArg& endpoint);
    bool SetAmdDspBound(bool bound, const QOREndpointArg& endpoint);
    bool SetTuningMode(bool enable, const QOREndpointArg& endpoint);

    /// The two halves of the current operating mode's id.
    bool SetOperatingModeName(const std::string& name, const QOREndpointArg& endpoint);
    bool GetOperatingModeName(std::string& name, const QOREndpointArg& endpoint);
    bool SetSpeakerTypeName(const std::string& name, const QOREndpointArg& endpoint);
    bool GetSpeakerTypeName(std::string& name, const QOREndpointArg& endpoint);

    /// The saved UI state, under the keys of QORUIStateControlTable, and the endpoint it was last applied to.
    bool SetStringValue(const std::wstring& keyText, const std::string& value, const QOREndpointArg& endpoint);
    bool GetStringValue(const std::wstring& keyText, std::string& value, const QOREndpointArg& endpoint);
    bool SetUIStateEndpointId(const std::string& id, const QOREndpointArg& endpoint);
    bool GetUIStateEndpointId(std::string& id, const QOREndpointArg& endpoint);

    /// The operating mode that serves each signal-processing mode.
    bool SetOpModeNameForDefault(const std::string& name, const QOREndpointArg& endpoint);
    bool SetOpModeNameForMedia(const std::string& name, const QOREndpointArg& endpoint);
    bool SetOpModeNameForMovie(const std::string& name, const QOREndpointArg& endpoint);
    bool SetOpModeNameForCommunications(const std::string& name, const QOREndpointArg& endpoint);

private:
    /// The endpoint's stores, opened now if need be; null when it has none.
    QORCapxEndpointStore* StoreOf(const std::string& endpointId);
    bool SetFlag(uint32_t pid, bool flag, const QOREndpointArg& endpoint);

    std::map<std::string, std::unique_ptr<QORCapxEndpointStore>> stores;  ///< By endpoint id.
    bool capx = false;
    uint32_t batches = 0;  ///< That are alive.
    OpenFallbackKeys openKeys;
};
