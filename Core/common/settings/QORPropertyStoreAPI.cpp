/*
 * Reads and writes the APO settings of endpoints in one of two ways, chosen once in the
 * constructor: through CAPX stores if the device has them, otherwise through the registry. The
 * named getters and setters turn a property id into a key text and use typed helpers for numbers,
 * strings and blobs, which all end in GetValue() or SetValue(), where the way is taken. CAPX
 * stores are made for an endpoint at its first use and kept in a map. Registry keys opened for
 * writing are shared for as long as a WriteBatch lives.
 */
#include "common/settings/QORPropertyStoreAPI.h"

#include "common/endpoints/AudioDevices.h"
#include "common/values/TextConversions.h"

#include <propvarutil.h>

namespace {

/// The signal-processing modes that have blobs of their own, numbered as in the type library's APOMODES.
enum SignalProcessingMode : int32_t { kModeDefault = 0, kModeMedia = 1, kModeMovie = 2, kModeCommunications = 4 };

/// What a blob's rate adds to the first id of its pair.
enum BlobRate : uint32_t { kRate44k = 0, kRate48k = 1 };

/// The block of a slot that has all slot properties.
std::optional<uint32_t> FullBlockOf(QORAPOLocation slot) {
    // Two locations can share a block: what is written for kLocationOSFX replaces what was written
    // for kLocationSFX. kLocationEFX51 gets no block here, so setters that need the full set of
    // slot properties refuse it.
    switch (slot) {
        case kLocationSFX:
        case kLocationOSFX:
            return kPidBlockSfx;
        case kLocationMFX:
        case kLocationOMFX:
            return kPidBlockMfx;
        case kLocationEFX:
            return kPidBlockEfx;
        default:
            return std::nullopt;
    }
}

QORSlotProperty BlobPairOf(int32_t mode) {
    switch (mode) {
        case kModeDefault:
            return kSlotDefaultBlob;
        case kModeMedia:
            return kSlotMediaBlob;
        case kModeMovie:
            return kSlotMovieBlob;
        case kModeCommunications:
            return kSlotCommunicationsBlob;
        default:
            // A number without a pair of its own, such as 3, ends here and so writes the latest
            // blob.
            return kSlotLatestBlob;
    }
}

std::optional<uint32_t> BlobPid(QORAPOLocation slot, int32_t mode, BlobRate rate) {
    // Tested before FullBlockOf(), which would refuse this slot. The mode plays no part: 48000 Hz
    // gives 600 + 1 + 1 = 602 for each mode.
    if (slot == kLocationEFX51) {
        return kPidBlockEfx51 + kSlotLatestBlob + rate;
    }
    const std::optional<uint32_t> block = FullBlockOf(slot);
    if (!block) {
        return std::nullopt;
    }
    // For kLocationMFX, movie mode and 48000 Hz this is 400 + 11 + 1 = 412; for kLocationSFX,
    // default mode and 44100 Hz it is 300 + 7 + 0 = 307.
    return *block + BlobPairOf(mode) + rate;
}

}  // namespace

QOREndpointArg::QOREndpointArg(IMMDevice* device) {
    std::string found;
    // A null device stands for the default render endpoint. If no id is found, `id` stays unset,
    // and GetValue() and SetValue() answer false for this argument.
    if (device != nullptr ? QORGetEndpointId(device, found) : QORPropertyStoreAPI::GetDefaultRenderEndpointId(found)) {
        id = std::move(found);
    }
}

QORPropertyStoreAPI::WriteBatch::WriteBatch(QORPropertyStoreAPI& store) : api(store) {
    // Batches may nest, so they are counted. The batch must not outlive `store`, which it holds by
    // reference.
    ++api.batches;
}

QORPropertyStoreAPI::WriteBatch::~WriteBatch() {
    // Only the last batch to end drops the keys. SetValue() makes one for each registry write, so
    // without an outer batch the opened keys go after each value, and with one they serve the
    // writes that follow.
    if (--api.batches == 0) {
        api.openKeys.clear();
    }
}

QORPropertyStoreAPI::QORPropertyStoreAPI(IMMDevice* device, bool* capxOut) {
    std::string endpointId;
    // The choice holds for the whole object, not for each endpoint. If this device has CAPX,
    // another endpoint without it gets false later and does not fall back to the registry.
    capx = QORGetEndpointId(device, endpointId) && AddEndpoint(endpointId);
    if (capxOut != nullptr) {
        *capxOut = capx;
    }
}

bool QORPropertyStoreAPI::AddEndpoint(const std::string& endpointId) {
    auto store = std::make_unique<QORCapxEndpointStore>();
    if (!store->Init(endpointId)) {
        return false;
    }
    // Only a store that opened completely enters the map, so a failed endpoint is tried again at
    // its next use.
    stores[endpointId] = std::move(store);
    return true;
}

bool QORPropertyStoreAPI::GetDefaultRenderEndpointId(std::string& out) {
    // The temporary that owns the device lives until the end of this statement, long enough for
    // the raw pointer.
    return QORGetEndpointId(GetDefaultRenderDevice().Get(), out);
}

bool QORPropertyStoreAPI::GetValue(const std::wstring& keyText, PROPVARIANT* value, const QOREndpointArg& endpoint) {
    if (!endpoint.id) {
        return false;
    }
    if (!capx) {
        return RegistryGetValue(keyText, value, *endpoint.id);
    }
    QORCapxEndpointStore* store = StoreOf(*endpoint.id);
    return store != nullptr && store->GetValue(keyText, value);
}

bool QORPropertyStoreAPI::SetValue(const std::wstring& keyText, const PROPVARIANT* value,
                                   const QOREndpointArg& endpoint) {
    static const std::wstring readOnlyKey = MakePropertyKeyText(kPidReadOnly);
    // Refused before the ways part, so the rule holds for CAPX and registry alike and for callers
    // that pass their own key text. Reading this key stays possible.
    if (!endpoint.id || keyText == readOnlyKey) {
        return false;
    }
    if (!capx) {
        // Inside an outer batch this only raises the count, and `openKeys` survives the call.
        const WriteBatch batch(*this);
        return RegistrySetValue(keyText, value, *endpoint.id, openKeys);
    }
    QORCapxEndpointStore* store = StoreOf(*endpoint.id);
    return store != nullptr && store->SetValue(keyText, value);
}

bool QORPropertyStoreAPI::GetDword(const std::wstring& keyText, uint32_t& out, const QOREndpointArg& endpoint) {
    UniquePropVariant value;
    value.vt = VT_UI4;
    // A property store reports success with VT_EMPTY for a property that it does not hold, so the
    // type has to be tested as well as the answer.
    const bool read = GetValue(keyText, &value, endpoint) && (value.vt == VT_UI4 || value.vt == VT_UI8);
    // In the union the low half of the 64-bit number lies over the 32-bit one, so one read serves
    // both types. Of a larger number the upper half is lost: 0x100000001 gives 1.
    out = read ? value.uhVal.LowPart : 0;
    return read;
}

bool QORPropertyStoreAPI::SetDword(const std::wstring& keyText, uint32_t value, const QOREndpointArg& endpoint) {
    UniquePropVariant number;
    InitPropVariantFromUInt32(value, &number);
    return SetValue(keyText, &number, endpoint);
}

bool QORPropertyStoreAPI::GetString(const std::wstring& keyText, std::string& out, const QOREndpointArg& endpoint) {
    UniquePropVariant value;
    value.vt = VT_LPWSTR;
    const bool read = GetValue(keyText, &value, endpoint) && value.vt == VT_LPWSTR && value.pwszVal != nullptr;
    // A failed read empties `out`, so the answer is needed to tell a missing text from a stored
    // empty one.
    out = read ? WideToNarrow(value.pwszVal) : std::string();
    return read;
}

bool QORPropertyStoreAPI::SetString(const std::wstring& keyText, const std::string& value,
                                    const QOREndpointArg& endpoint) {
    UniquePropVariant text;
    // The variant gets its own copy of the text, so the temporary wide string may end before
    // SetValue() is called.
    return SUCCEEDED(InitPropVariantFromString(NarrowToWide(value).c_str(), &text)) &&
           SetValue(keyText, &text, endpoint);
}

bool QORPropertyStoreAPI::SetBlob(const std::wstring& keyText, const Blob& blob, const QOREndpointArg& endpoint) {
    // An empty blob is refused before any store is asked, so it cannot be used to erase a stored
    // one.
    if (blob.empty()) {
        return false;
    }
    // Only lent: a store copies what it is given and changes none of it.
    PROPVARIANT value{};
    // A plain PROPVARIANT rather than UniquePropVariant: clearing a VT_BLOB frees its bytes, and
    // these belong to `blob`.
    value.vt = VT_BLOB;
    value.blob = {static_cast<ULONG>(blob.size()), const_cast<BYTE*>(blob.data())};
    return SetValue(keyText, &value, endpoint);
}

bool QORPropertyStoreAPI::SetSlotBlob44k(QORAPOLocation slot, const Blob& blob, const QOREndpointArg& endpoint,
                                         int32_t index) {
    // `index` is the number of a signal-processing mode, not a position. A slot without a block
    // gives no id, and nothing is written.
    const std::optional<uint32_t> pid = BlobPid(slot, index, kRate44k);
    return pid && SetBlob(MakePropertyKeyText(*pid), blob, endpoint);
}

bool QORPropertyStoreAPI::SetSlotBlob48k(QORAPOLocation slot, const Blob& blob, const QOREndpointArg& endpoint,
                                         int32_t index) {
    const std::optional<uint32_t> pid = BlobPid(slot, index, kRate48k);
    return pid && SetBlob(MakePropertyKeyText(*pid), blob, endpoint);
}

bool QORPropertyStoreAPI::SetSlotChainChannels(QORAPOLocation slot, const std::string& input, const std::string& output,
                                               const QOREndpointArg& endpoint) {
    const std::optional<uint32_t> block = FullBlockOf(slot);
    if (!block) {
        return false;
    }
    // Both writes are made before either answer is looked at, so a failed input does not hold back
    // the output. After false, one of the two may still be stored.
    const bool wroteInput = SetString(MakePropertyKeyText(*block + kSlotInputChannels), input, endpoint);
    const bool wroteOutput = SetString(MakePropertyKeyText(*block + kSlotOutputChannels), output, endpoint);
    return wroteInput && wroteOutput;
}

bool QORPropertyStoreAPI::SetSlotBypass(QORAPOLocation slot, bool bypass, const QOREndpointArg& endpoint) {
    const std::optional<uint32_t> block = FullBlockOf(slot);
    // For kLocationEFX the id is 500 + 4 = 504. kLocationEFX51 has no such property and gives
    // false.
    return block && SetFlag(*block + kSlotBypass, bypass, endpoint);
}

bool QORPropertyStoreAPI::GetAutoContentModeEnable(bool& enable, const QOREndpointArg& endpoint) {
    uint32_t number = 0;
    if (!GetDword(MakePropertyKeyText(kPidAutoContentModeEnable), number, endpoint)) {
        return false;
    }
    // Only 1 means on; a stored 2 reads as off. When the read fails, `enable` keeps the caller's
    // value, unlike the outputs of GetDword() and GetString().
    enable = number == 1;
    return true;
}

bool QORPropertyStoreAPI::SetAutoContentModeEnable(bool enable, const QOREndpointArg& endpoint) {
    return SetFlag(kPidAutoContentModeEnable, enable, endpoint);
}

bool QORPropertyStoreAPI::SetProcessEnable(bool enable, const QOREndpointArg& endpoint) {
    return SetFlag(kPidProcessEnable, enable, endpoint);
}

bool QORPropertyStoreAPI::SetAmdDspBound(bool bound, const QOREndpointArg& endpoint) {
    return SetFlag(kPidAmdDspBound, bound, endpoint);
}

bool QORPropertyStoreAPI::SetTuningMode(bool enable, const QOREndpointArg& endpoint) {
    return SetFlag(kPidTuningMode, enable, endpoint);
}

bool QORPropertyStoreAPI::SetOperatingModeName(const std::string& name, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidOperatingModeName), name, endpoint);
}

bool QORPropertyStoreAPI::GetOperatingModeName(std::string& name, const QOREndpointArg& endpoint) {
    return GetString(MakePropertyKeyText(kPidOperatingModeName), name, endpoint);
}

bool QORPropertyStoreAPI::SetSpeakerTypeName(const std::string& name, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidSpeakerTypeName), name, endpoint);
}

bool QORPropertyStoreAPI::GetSpeakerTypeName(std::string& name, const QOREndpointArg& endpoint) {
    return GetString(MakePropertyKeyText(kPidSpeakerTypeName), name, endpoint);
}

bool QORPropertyStoreAPI::SetUIStateEndpointId(const std::string& id, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidUIStateEndpointId), id, endpoint);
}

bool QORPropertyStoreAPI::GetUIStateEndpointId(std::string& id, const QOREndpointArg& endpoint) {
    return GetString(MakePropertyKeyText(kPidUIStateEndpointId), id, endpoint);
}

bool QORPropertyStoreAPI::SetStringValue(const std::wstring& keyText, const std::string& value,
                                         const QOREndpointArg& endpoint) {
    // The caller picks the key here, but the rules of SetValue() still hold: the read-only key is
    // refused, and with CAPX a text outside the key table reaches no store.
    return SetString(keyText, value, endpoint);
}

bool QORPropertyStoreAPI::GetStringValue(const std::wstring& keyText, std::string& value,
                                         const QOREndpointArg& endpoint) {
    return GetString(keyText, value, endpoint);
}

bool QORPropertyStoreAPI::SetOpModeNameForDefault(const std::string& name, const QOREndpointArg& endpoint) {
    // The name goes out as given; neither this nor the three setters after it check that such an
    // operating mode exists.
    return SetString(MakePropertyKeyText(kPidOpModeForDefault), name, endpoint);
}

bool QORPropertyStoreAPI::SetOpModeNameForMedia(const std::string& name, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidOpModeForMedia), name, endpoint);
}

bool QORPropertyStoreAPI::SetOpModeNameForMovie(const std::string& name, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidOpModeForMovie), name, endpoint);
}

bool QORPropertyStoreAPI::SetOpModeNameForCommunications(const std::string& name, const QOREndpointArg& endpoint) {
    return SetString(MakePropertyKeyText(kPidOpModeForCommunications), name, endpoint);
}

QORCapxEndpointStore* QORPropertyStoreAPI::StoreOf(const std::string& endpointId) {
    // AddEndpoint() runs only for an unknown id, and a failure gives null. The map keeps
    // ownership, so the pointer is good only while its entry stands.
    return stores.contains(endpointId) || AddEndpoint(endpointId) ? stores.at(endpointId).get() : nullptr;
}

bool QORPropertyStoreAPI::SetFlag(uint32_t pid, bool flag, const QOREndpointArg& endpoint) {
    // Written as exactly 1 or 0, which fits the test for 1 in GetAutoContentModeEnable().
    return SetDword(MakePropertyKeyText(pid), flag ? 1 : 0, endpoint);
}
