/*
 * Tells from the registry whether a headset is connected, using values that differ by codec
 * vendor. MakeAll pairs a vendor mark with a reader, and Detect runs that reader only if the
 * endpoint's codec text contains the mark. An empty result means "cannot tell" and must not be
 * taken for false. The vendor verdict is cached in the object, so one object must serve one
 * endpoint only.
 */
#include "QOR_APO_Controller/endpoint/HeadsetDetection.h"

#include "common/QORTrace.h"
#include "common/values/TextConversions.h"
#include "common/win/Registry.h"

namespace {

constexpr wchar_t kCodecInstanceValue[] = L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2";
/// The endpoint's form factor (PKEY_AudioEndpoint_FormFactor).
constexpr wchar_t kFormFactorValue[] = L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},0";
/// The vendors' own flags that mark a headset.
constexpr wchar_t kVen10ECFxFirstFlag[] = L"{3BA0CD54-830F-4551-A6EB-F3EAB68E3700},1";
constexpr wchar_t kVen10ECFxSecondFlag[] = L"{3BA0CD54-830F-4551-A6EB-F3EAB68E3700},4";
constexpr wchar_t kVen10ECFlag[] = L"{7840C7E1-1D49-471D-B266-9DAD6C084569},0";
constexpr size_t kMaxCodecInstanceBytes = 512;

UniqueKey OpenProperties(const QORAPOEndpointInfo& endpoint) {
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, endpoint.GetPropertiesKeyPath(true));
}

// Only the registry text is raised to upper case, so `vendor` must be given in capitals. Data that
// does not read as text counts as empty.
bool ReadCodecVendorId(HKEY properties, const wchar_t* vendor) {
    const std::optional<RegistryValue> value = ReadRegistryRaw(properties, kCodecInstanceValue);
    if (!value || value->type == REG_MULTI_SZ || value->data.size() > kMaxCodecInstanceBytes) {
        return false;
    }
    const std::wstring text = value->AsString().value_or(L"");
    QORTrace(kTraceObjectModel, "Read VID buffer: %s\n", text);
    return Contains(ToUpperAscii(text), vendor);
}

// Keeps a missing value apart from a stored 0: absent gives nothing, 0 gives false, 1 or any other
// number gives true.
std::optional<bool> ReadFlag(const UniqueKey& key, const wchar_t* name) {
    const std::optional<uint32_t> value = ReadRegistryDword(key.Get(), name);
    return value ? std::optional(*value != 0) : std::nullopt;
}

std::optional<bool> DetectHeadsetVen14F1(const QORAPOEndpointInfo& endpoint) {
    const auto formFactor = ReadRegistryDword(OpenProperties(endpoint).Get(), kFormFactorValue);
    return formFactor ? std::optional(*formFactor == Headphones || *formFactor == Headset) : std::nullopt;
}

std::optional<bool> DetectHeadsetVen10ECFx(const QORAPOEndpointInfo& endpoint) {
    for (const std::wstring& path : {endpoint.GetFxPropertiesKeyPath(true), endpoint.GetPropertiesKeyPath(true)}) {
        const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, path);
        const std::optional<bool> first = ReadFlag(key, kVen10ECFxFirstFlag);
        const std::optional<bool> second = ReadFlag(key, kVen10ECFxSecondFlag);
        // The first key that has either flag decides. With one flag 0 and the other absent under
        // FxProperties the answer is false, and Properties is not read.
        if (first.has_value() || second.has_value()) {
            return first.value_or(false) || second.value_or(false);
        }
    }
    return std::nullopt;
}

std::optional<bool> DetectHeadsetVen10EC(const QORAPOEndpointInfo& endpoint) {
    return ReadFlag(OpenProperties(endpoint), kVen10ECFlag);
}

// The value is machine-wide, so the answer is the same for whichever endpoint is asked about.
std::optional<bool> DetectHeadsetVen111D(const QORAPOEndpointInfo& /*endpoint*/) {
    return ReadFlag(OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\IDT\\State"), L"HP");
}

}  // namespace

std::vector<HeadsetDetection> HeadsetDetection::MakeAll() {
    return {
        {L"VEN_14F1", WithoutKey::kTryAgain, DetectHeadsetVen14F1},
        {L"VEN_10EC", WithoutKey::kOtherVendor, DetectHeadsetVen10ECFx},
        {L"VEN_10EC", WithoutKey::kOtherVendor, DetectHeadsetVen10EC},
        {L"VEN_111D", WithoutKey::kTryAgain, DetectHeadsetVen111D},
    };
}

std::optional<bool> HeadsetDetection::Detect(const QORAPOEndpointInfo& endpoint) {
    if (!vendorChecked) {
        const UniqueKey properties = OpenProperties(endpoint);
        // A key that opens settles the vendor for good. If it does not open, kTryAgain repeats the
        // test on the next call, while kOtherVendor lets the first verdict stand.
        vendorChecked = properties || withoutKey == WithoutKey::kOtherVendor;
        vendorMatches = ReadCodecVendorId(properties.Get(), vendor);
    }
    return vendorMatches ? detect(endpoint) : std::nullopt;
}
