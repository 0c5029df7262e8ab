/*
 * Builds the byte requests for the post-processing module and decodes the replies, without talking
 * to the driver itself. Requests grow by nesting: a pin, then an interface, then a module, then
 * the state or parameter fields. MakeRead and MakeWrite decide by the address whether a request
 * goes out plain or wrapped in an audio module command. The result pairs the request with a second
 * buffer, which holds room for the reply of a read or the data of a plain write.
 */
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"

#include <algorithm>
#include <utility>

namespace {

constexpr DspGuid kPostProcessingSet{0xBAE9CE37, 0xAA99, 0x4BC7, {0x9B, 0xDF, 0x4C, 0xBF, 0x3D, 0x23, 0xE1, 0xB9}};
constexpr DspGuid kInterfaceGuid{0xC18E2F7E, 0x933D, 0x4965, {0xB7, 0xD1, 0x1E, 0xEF, 0x22, 0x8D, 0x2A, 0xF3}};
constexpr DspGuid kOffloadPinSet{0x3A2F82DC, 0x886F, 0x4BAA, {0x9E, 0xB4, 0x08, 0x2B, 0x90, 0x25, 0xC5, 0x36}};
constexpr DspGuid kAudioModuleSet{0xC034FDB0, 0xFF75, 0x47C8, {0xAA, 0x3C, 0xEE, 0x46, 0x71, 0x6B, 0x50, 0xC6}};
constexpr DspGuid kAcxModuleClass{0x59FC0C0E, 0x147E, 0x4DEA, {0x8E, 0x01, 0x91, 0x10, 0x23, 0xEB, 0xFC, 0x15}};

constexpr uint32_t kOffloadPinId = 6;
constexpr uint32_t kAudioModuleDescriptorsId = 1;
constexpr uint32_t kAudioModuleCommandId = 2;
constexpr size_t kAcxCommandAlignment = 8;

/// KSP_PIN and KSP_NODE.
struct TargetRequest {
    KsRequestHeader header;
    uint32_t target;
    uint32_t reserved;
};
static_assert(sizeof(TargetRequest) == 32);

struct InterfaceRequest {
    TargetRequest pin;
    DspGuid interfaceGuid;
};
static_assert(sizeof(InterfaceRequest) == 48);

// The 48 bytes of the interface request, followed by the 20 bytes of the module id.
struct ModuleRequest {
    InterfaceRequest base;
    IsstModuleId module;
};
static_assert(sizeof(ModuleRequest) == 68);

#pragma pack(push, 1)
// Packed so that the byte follows the 68 bytes of the base without padding after it: 69 bytes,
// where normal alignment would give 72. The parameter request is 68 + 4 + 1 = 73 for the same
// reason.
struct StateRequest {
    ModuleRequest base;
    uint8_t requestByte;
};

struct ParameterRequest {
    ModuleRequest base;
    IsstDspParamId parameterId;
    uint8_t setDefault;
};
#pragma pack(pop)
static_assert(sizeof(StateRequest) == 69);
static_assert(sizeof(ParameterRequest) == 73);
static_assert(offsetof(ParameterRequest, parameterId) == 68);

/// KSAUDIOMODULE_PROPERTY.
struct AcxCommandHeader {
    KsRequestHeader header;
    AcxModuleId module;
    uint32_t reserved;
};
static_assert(sizeof(AcxCommandHeader) == 48);
static_assert(offsetof(AcxCommandHeader, module) == 24);

/// KSAUDIOMODULE_DESCRIPTOR.
struct AcxDescriptor {
    AcxModuleId module;
    uint32_t versionMajor;
    uint32_t versionMinor;
    // Takes 256 of the 284 bytes; the id and the two version numbers make up the other 28.
    std::array<char16_t, 128> name;
};
static_assert(sizeof(AcxDescriptor) == 284);

struct OffloadPinReply {
    uint32_t unused0;
    uint32_t offloadPinId;
    uint32_t unused1;
};
static_assert(sizeof(OffloadPinReply) == 12);

/// Not terminated when it fills the field.
using TextField = std::array<char, 64>;

struct ModuleListEntry {
    IsstModuleId id;
    TextField name;
    TextField version;
};
static_assert(sizeof(ModuleListEntry) == 148);
static_assert(offsetof(ModuleListEntry, version) == 84);

std::string ReadText(const TextField& field) {
    // If there is no terminator, the search ends at the end of the field and all 64 characters are
    // kept.
    return {field.begin(), std::find(field.begin(), field.end(), '\0')};
}

TargetRequest ToPin(const IsstAddress& address, IsstPpApiId id, uint32_t flags) {
    return {{kPostProcessingSet, static_cast<uint32_t>(id), flags}, address.pinId, 0};
}

InterfaceRequest ToInterface(const IsstAddress& address, IsstPpApiId id, uint32_t flags) {
    return {ToPin(address, id, flags), kInterfaceGuid};
}

ModuleRequest ToModule(const IsstAddress& address, IsstPpApiId id, uint32_t flags) {
    return {ToInterface(address, id, flags), address.module};
}

DspBytes MakeAcxCommand(const AcxModuleId& module, DspByteView request, DspByteView data) {
    // The outer command is a get even when it wraps a write. The actual direction is in the flags
    // of the wrapped request.
    const AcxCommandHeader header{{kAudioModuleSet, kAudioModuleCommandId, kKsGet}, module, 0};
    DspBytes command = JoinBytes({BytesOf(header), request, data});
    // Rounds the length up to a multiple of 8. A wrapped state query has 48 + 69 = 117 bytes and
    // grows to 120.
    command.resize((command.size() + kAcxCommandAlignment - 1) / kAcxCommandAlignment * kAcxCommandAlignment);
    return command;
}

/// A request whose answer comes back in `replyBuffer`.
KsExchange MakeRead(const IsstAddress& address, DspByteView request, DspBytes replyBuffer) {
    // In both forms the reply buffer stays separate from the request.
    return {address.acx ? MakeAcxCommand(*address.acx, request, {}) : JoinBytes({request}), std::move(replyBuffer)};
}

/// A request that carries `data` to the driver.
KsExchange MakeWrite(const IsstAddress& address, DspByteView request, DspByteView data) {
    if (address.acx) {
        // The data travels inside the command, right behind the request, and the second buffer
        // stays empty. Setting a state takes 48 + 69 + 1 = 118 bytes, padded to 120; the plain
        // form sends 69 bytes and 1 byte separately.
        return {MakeAcxCommand(*address.acx, request, data), {}};
    }
    return {JoinBytes({request}), JoinBytes({data})};
}

}  // namespace

KsExchange MakeOffloadPinQuery(uint32_t connectorLocalId) {
    // The topology flag makes the target field a node id instead of a pin id.
    const TargetRequest request{{kOffloadPinSet, kOffloadPinId, kKsGet | kKsTopology}, KsIdOfPart(connectorLocalId), 0};
    return {JoinBytes({BytesOf(request)}), DspBytes(sizeof(OffloadPinReply))};
}

std::optional<uint32_t> ReadOffloadPin(DspByteView reply) {
    // Eight bytes are enough, because the last field is not used.
    if (reply.size() < offsetof(OffloadPinReply, unused1)) {
        return std::nullopt;
    }
    return ReadRecord<OffloadPinReply>(reply).offloadPinId;
}

KsExchange MakeAudioModuleQuery(size_t replySize) {
    const KsRequestHeader request{kAudioModuleSet, kAudioModuleDescriptorsId, kKsGet};
    // The caller picks the reply size, as the number of descriptors is not known here.
    return {JoinBytes({BytesOf(request)}), DspBytes(replySize)};
}

std::optional<AcxModuleId> FindAcxModule(DspByteView reply) {
    if (const auto descriptors = ReadRecordList<AcxDescriptor>(reply)) {
        for (const AcxDescriptor& descriptor : *descriptors) {
            // Only the class is compared and the first match wins. The whole id is returned, since
            // the command header needs all of it. An unreadable list and one without a match both
            // give nothing.
            if (descriptor.module.classId == kAcxModuleClass) {
                return descriptor.module;
            }
        }
    }
    return std::nullopt;
}

KsExchange MakeVersionQuery(const IsstAddress& address) {
    // Addresses the pin alone; the module in the address plays no part. The view of the temporary
    // request is valid until the end of the statement, and MakeRead has copied it by then.
    return MakeRead(address, BytesOf(ToPin(address, IsstPpApiId::kVersion, kKsGet)), DspBytes(sizeof(IsstApiVersion)));
}

std::optional<IsstApiVersion> ReadApiVersion(DspByteView reply) {
    // The reserved tail may be absent from the reply.
    if (reply.size() < offsetof(IsstApiVersion, reserved)) {
        return std::nullopt;
    }
    return ReadRecord<IsstApiVersion>(reply);
}

KsExchange MakeModuleListQuery(const IsstAddress& address, size_t replySize) {
    return MakeRead(address, BytesOf(ToInterface(address, IsstPpApiId::kModuleList, kKsGet)), DspBytes(replySize));
}

std::optional<std::vector<IsstModule>> ReadModuleList(DspByteView reply) {
    const auto entries = ReadRecordList<ModuleListEntry>(reply);
    // Nothing means an unreadable reply; a readable list without entries gives an empty vector.
    if (!entries) {
        return std::nullopt;
    }
    std::vector<IsstModule> modules;
    for (const ModuleListEntry& entry : *entries) {
        modules.push_back({entry.id, ReadText(entry.name), ReadText(entry.version)});
    }
    return modules;
}

KsExchange MakeInstantiatedQuery(const IsstAddress& address) {
    // A driver that succeeds without writing the byte thereby says yes.
    return MakeRead(address, BytesOf(ToModule(address, IsstPpApiId::kIsInstantiated, kKsGet)), {1});
}

KsExchange MakeGetModuleState(const IsstAddress& address, uint8_t requestByte) {
    const StateRequest request{ToModule(address, IsstPpApiId::kModuleState, kKsGet), requestByte};
    // One byte that starts at 0, so an answer that leaves it unwritten reads as state 0, the
    // reverse of the query above.
    return MakeRead(address, BytesOf(request), {0});
}

KsExchange MakeSetModuleState(const IsstAddress& address, uint8_t state, uint8_t requestByte) {
    // The same property id as for reading the state; only the flag tells the two apart.
    const StateRequest request{ToModule(address, IsstPpApiId::kModuleState, kKsSet), requestByte};
    return MakeWrite(address, BytesOf(request), BytesOf(state));
}

KsExchange MakeGetParameter(const IsstAddress& address, IsstDspParamId id, uint8_t setDefault) {
    const ParameterRequest request{ToModule(address, IsstPpApiId::kParameter, kKsGet), id, setDefault};
    // Room for the largest block and a 32-bit word besides, because the real size is not known
    // before the answer.
    return MakeRead(address, BytesOf(request), DspBytes(sizeof(uint32_t) + kIsstMaxBlockSize));
}

std::optional<KsExchange> MakeSetParameter(const IsstAddress& address, IsstDspParamId id, DspByteView block,
                                           uint8_t setDefault) {
    // The limit is the same one that sizes the buffer in MakeGetParameter. When no payload can be
    // made, no request is built.
    const std::optional<DspBytes> payload = MakeSizedPayload(block, kIsstMaxBlockSize);
    if (!payload) {
        return std::nullopt;
    }
    const ParameterRequest request{ToModule(address, IsstPpApiId::kParameter, kKsSet), id, setDefault};
    return MakeWrite(address, BytesOf(request), *payload);
}

KsExchange MakeRegisterEvent(const IsstAddress& address, uint64_t eventHandle) {
    // The handle is sent as 8 bytes, whatever the pointer size of the process.
    return MakeWrite(address, BytesOf(ToModule(address, IsstPpApiId::kRegisterEvent, kKsSet)), BytesOf(eventHandle));
}

KsExchange MakeReleaseEvent(const IsstAddress& address, uint64_t eventHandle) {
    // Only the plain form has the two empty parameter fields.
    const ModuleRequest request = ToModule(address, IsstPpApiId::kReleaseEvent, kKsSet);
    const ParameterRequest plainRequest{request, IsstDspParamId{}, 0};
    // Wrapped, this is 48 + 68 + 8 = 124 bytes, padded to 128. Plain, it is a request of 73 bytes
    // with the 8-byte handle beside it, whereas registering sends 68 bytes in the plain form.
    return MakeWrite(address, address.acx ? BytesOf(request) : BytesOf(plainRequest), BytesOf(eventHandle));
}
