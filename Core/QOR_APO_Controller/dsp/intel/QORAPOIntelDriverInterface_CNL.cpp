/*
 * Finds the post-processing module of the DSP behind a render endpoint and exchanges its status
 * and parameter blocks with it through kernel streaming requests. The constructor runs the whole
 * discovery: the candidate pins are tried in order, each is asked for its API version and then for
 * its modules, and the first module with a known GUID ends the search. On the way, address
 * collects what later requests carry. control is set only once a pin has succeeded and marks the
 * connection as open, so the public requests depend on it.
 */
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDriverInterface_CNL.h"

#include <algorithm>
#include <array>
#include <utility>

#include "QOR_APO_Controller/dsp/intel/IsstPinSearch.h"

namespace {

// Serves both as the list of modules that discovery accepts and as the source of GetPlatType. APO
// is not in it and means no match.
constexpr std::array<std::pair<DspGuid, QORDSPOffloadPlatType>, 4> kPlatforms{
    {{kIsstModuleCml, CML}, {kIsstModuleTglV1, TGLV1}, {kIsstModuleAdl, ADL}, {kIsstModuleMtl, MTL}}};

/// Room for thousands of entries. A driver that asks for more has reported nonsense.
constexpr ULONG kLargestList = 1 << 20;

QORDSPOffloadPlatType PlatformOf(const DspGuid& moduleGuid) {
    for (const auto& [guid, platform] : kPlatforms) {
        if (guid == moduleGuid) {
            return platform;
        }
    }
    return APO;
}

// The type comes from the driver, so it is checked before it is used as an index: 2 gives EFX, 3
// the fallback text.
const char* ModuleTypeName(uint32_t type) {
    constexpr std::array<const char*, 3> kNames{"SFX", "MFX", "EFX"};
    return type < kNames.size() ? kNames[type] : "Unknown module type";
}

/// Empty when the list cannot be read.
std::vector<IsstModule> QueryModules(IKsControl* filter, const IsstAddress& address) {
    DspTrace("ISST:Obtaining modules list...");
    // Asks with no room, just to learn the size, and then again with that much. A reported size of
    // 0 or 1048577 is given up; 1048576 still passes.
    const KsAnswer size = SendKsRequest(filter, MakeModuleListQuery(address, 0));
    if (FAILED(size.status) || size.reportedSize == 0 || size.reportedSize > kLargestList) {
        DspTrace("ISST:Error: Failed to retrieve modules list! ", size.status);
        return {};
    }
    const KsAnswer list = SendKsRequest(filter, MakeModuleListQuery(address, size.reportedSize));
    // Whether the reply can be read decides here; the status is only traced.
    std::optional<std::vector<IsstModule>> modules = ReadModuleList(list.Reply());
    if (!modules) {
        DspTrace("ISST:Error: Failed to read modules list! 0x", list.status);
        return {};
    }
    DspTrace("ISST:Modules count: ", modules->size(), ", modules size: ", list.reportedSize);
    return std::move(*modules);
}

}  // namespace

QORAPOIntelDriverInterface_CNL::QORAPOIntelDriverInterface_CNL(HRESULT& status, HANDLE event,
                                                               const std::wstring& deviceId)
    : eventHandle(reinterpret_cast<uintptr_t>(event)) {
    status = Discover(deviceId);
}

// Members are destroyed after this body, so control is still alive and the event can be given back
// through it.
QORAPOIntelDriverInterface_CNL::~QORAPOIntelDriverInterface_CNL() {
    RunOptionalStep(kDspErrorTrace, [this] { ReleaseEvent(); });
}

HRESULT QORAPOIntelDriverInterface_CNL::Discover(const std::wstring& deviceId) {
    IsstPinCandidates candidates;
    if (const HRESULT status = FindOffloadPins(deviceId, candidates); FAILED(status)) {
        return status;
    }
    // The result is not needed: address.acx simply stays empty when no such module is found. One
    // probe is enough, as it is given the filter and no pin.
    ProbeAudioModule(candidates.filter.Get());
    for (const uint32_t pinId : candidates.pinIds) {
        address.pinId = pinId;
        const HRESULT status = TryPin(candidates.filter.Get());
        // Only S_FALSE moves on to the next pin. A failure such as E_NOTIMPL ends the search even
        // when pins remain.
        if (FAILED(status)) {
            return status;
        }
        if (status == S_OK) {
            // Must be set before Send, which goes through control. A failed registration does not
            // fail the discovery; it leaves eventRegistered false, as a null event does.
            control = candidates.filter;
            eventRegistered = eventHandle != 0 && SUCCEEDED(Send(MakeRegisterEvent(address, eventHandle)).status);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT QORAPOIntelDriverInterface_CNL::ProbeAudioModule(IKsControl* filter) {
    if (filter == nullptr) {
        return E_INVALIDARG;
    }
    const KsAnswer size = SendKsRequest(filter, MakeAudioModuleQuery(0));
    // ERROR_MORE_DATA is an expected reply to a query without room, and the size that comes with
    // it is used.
    const bool sizeKnown = SUCCEEDED(size.status) || size.status == HRESULT_FROM_WIN32(ERROR_MORE_DATA);
    if (!sizeKnown || size.reportedSize > kLargestList) {
        return E_NOTFOUND;
    }
    const KsAnswer descriptors = SendKsRequest(filter, MakeAudioModuleQuery(size.reportedSize));
    TraceIfFailed(descriptors.status, "Failed to get audio module descriptor");
    address.acx = FindAcxModule(descriptors.Reply());
    return address.acx ? S_OK : E_NOTFOUND;
}

HRESULT QORAPOIntelDriverInterface_CNL::TryPin(IKsControl* filter) {
    DspTrace("Using pin id: ", address.pinId);
    DspTrace("ISST:Testing PP API; comparing versions...");
    // Overwritten for each pin, so after a failed discovery GetAPIVersion tells about the last pin
    // tried, or nothing if that pin gave no version.
    apiVersion = ReadApiVersion(SendKsRequest(filter, MakeVersionQuery(address)).Reply());
    if (!apiVersion) {
        DspTrace("ISST:Error Failed to retrieve version!");
        return S_FALSE;
    }
    // Just 0 is refused; every other version counts as a match.
    if (apiVersion->version == 0) {
        DspTrace("ISST:Error: API Version mismatch: 0x", apiVersion->version);
        return E_NOTIMPL;
    }
    DspTrace("ISST:OK: API Version matched: 0x", apiVersion->version);
    return ChooseModule(QueryModules(filter, address)) ? S_OK : S_FALSE;
}

bool QORAPOIntelDriverInterface_CNL::ChooseModule(const std::vector<IsstModule>& modules) {
    for (const IsstModule& entry : modules) {
        DspTrace("{", entry.id.guid, "}, ISST:type ", ModuleTypeName(entry.id.type), ", version ", entry.version,
                 ", name ", entry.name);
        // Stored before the comparison, so that GetModuleInfo has something to tell when no module
        // is known. With an unknown module, CML and MTL in the list, it ends on CML, and MTL is
        // not looked at.
        lastModule = entry;
        if (PlatformOf(entry.id.guid) != APO) {
            DspTrace("After comparing GUIDs ");
            address.module = entry.id;
            return true;
        }
    }
    return false;
}

QORDSPOffloadPlatType QORAPOIntelDriverInterface_CNL::GetPlatType() const {
    return PlatformOf(address.module.guid);
}

bool QORAPOIntelDriverInterface_CNL::GetAPIVersion(HRESULT& status, uint8_t& version, uint8_t& features) const {
    if (!apiVersion) {
        status = kUnsuccessful;
        return false;
    }
    status = S_OK;
    version = apiVersion->version;
    features = apiVersion->features;
    return true;
}

bool QORAPOIntelDriverInterface_CNL::GetModuleInfo(HRESULT& status, std::string& name, std::string& version) const {
    if (!lastModule || lastModule->name.empty()) {
        status = kUnsuccessful;
        return false;
    }
    status = S_OK;
    name = lastModule->name;
    version = lastModule->version;
    DspTrace(" 0x%x, %S, %S\n", status, name, version);
    return true;
}

bool QORAPOIntelDriverInterface_CNL::GetPPModuleStatus(HRESULT& status, uint8_t& state, uint8_t requestByte) {
    if (!CheckConnection(status, "ISST:Error: ISST driver handle is null. Is SST active? Status=0x%x\n")) {
        status = S_OK;
        return false;
    }
    const KsAnswer answer = Send(MakeGetModuleState(address, requestByte));
    status = answer.status;
    state = answer.buffer.front();
    if (!address.acx) {
        DspTrace("ISST:NON ACX: buffer=0x%x, buffer_size=%d, hr=0x%x\n", state, answer.buffer.size(), status);
    }
    return SUCCEEDED(status);
}

bool QORAPOIntelDriverInterface_CNL::SetPPModuleStatus(HRESULT& status, uint8_t state, uint8_t requestByte) {
    if (CheckConnection(status, "Error: ISST driver handle is null. Is SST active? Status=0x%x\n")) {
        status = Send(MakeSetModuleState(address, state, requestByte)).status;
    }
    return SUCCEEDED(status);
}

HRESULT QORAPOIntelDriverInterface_CNL::IsPPModuleInstantiated(uint8_t& instantiated) {
    const KsAnswer answer = control ? Send(MakeInstantiatedQuery(address)) : KsAnswer{};
    // A failed query gives 0 as well; the returned status tells it from a module that answered 0.
    instantiated = SUCCEEDED(answer.status) ? answer.buffer.front() : 0;
    return answer.status;
}

bool QORAPOIntelDriverInterface_CNL::GetParameter(HRESULT& status, IsstDspParamId id, std::span<uint8_t> buffer,
                                                  uint8_t setDefault) {
    if (!CheckConnection(status, "Error: CNL driver handle is null. Is SST active? Status=0x%x\n")) {
        return false;
    }
    const KsAnswer answer = Send(MakeGetParameter(address, id, setDefault));
    status = answer.status;
    const std::optional<DspByteView> block = ReadSizedPayload(answer.Reply());
    // A block that is too large is not copied in part. A smaller one leaves the rest alone: 40
    // bytes fit into a buffer of 64, and the last 24 keep the caller's contents.
    const bool fits = block && block->size() <= buffer.size();
    if (fits) {
        std::copy(block->begin(), block->end(), buffer.begin());
    }
    DspTrace(
        "ISST:GetParameter:ParameterId=0x%x, byteRet=%d , params.DataSize=%d, buffer=0x%x, buffer_size=%d, "
        "status=0x%x\n",
        id, answer.reportedSize, block ? block->size() : 0, buffer.data(), buffer.size(), status);
    return fits;
}

bool QORAPOIntelDriverInterface_CNL::SetParameter(HRESULT& status, IsstDspParamId id, DspByteView block,
                                                  uint8_t setDefault) {
    if (!CheckConnection(status,
                         "Error: PP Module not activated.  Cannot set parameters to codec driver.  Status=0x%x\n")) {
        return false;
    }
    std::optional<KsExchange> exchange = MakeSetParameter(address, id, block, setDefault);
    // No exchange means that the block was refused, and nothing is sent.
    status = exchange ? Send(std::move(*exchange)).status : E_INVALIDARG;
    DspTrace("ISST:SetParameter:ParameterId=0x%x, buffer=0x%x, buffer_size=%d, status=0x%x\n", id, block.data(),
             block.size(), status);
    return SUCCEEDED(status);
}

HRESULT QORAPOIntelDriverInterface_CNL::ReleaseEvent() {
    if (!eventRegistered) {
        return S_OK;
    }
    const HRESULT status = Send(MakeReleaseEvent(address, eventHandle)).status;
    // Stays true after a failure, so that a later call, at the latest the destructor's, tries
    // again.
    eventRegistered = FAILED(status);
    return status;
}

bool QORAPOIntelDriverInterface_CNL::CheckConnection(HRESULT& status, const char* trace) const {
    status = control ? S_OK : E_FAIL;
    return !TraceIfFailed(status, trace);
}

KsAnswer QORAPOIntelDriverInterface_CNL::Send(KsExchange exchange) {
    return SendKsRequest(control.Get(), std::move(exchange));
}
