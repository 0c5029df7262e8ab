#include "QOR_APO_Controller/dsp/amd/AcpProtocol.h"

#include <utility>

namespace {

constexpr DspGuid kAcpPropertySet{0x8207FCBD, 0xC81A, 0x441B, {0x96, 0xB5, 0x4A, 0x0C, 0xF0, 0x86, 0x65, 0xAD}};
constexpr DspGuid kAcpRequestGuid{0xCEFAB025, 0x8A3F, 0x4409, {0xAD, 0x42, 0x52, 0xCE, 0x42, 0x10, 0xD8, 0x5E}};
constexpr uint32_t kAcpRequestKind = 2;
constexpr size_t kPresenceReplySize = 8;

DspBytes MakeRequest(AcpRequestId id, uint32_t flags, AcpDspParamId parameterId) {
    const AcpRequest request{
        {kAcpPropertySet, static_cast<uint32_t>(id), flags}, kAcpRequestGuid, kAcpRequestKind, parameterId};
    return JoinBytes({BytesOf(request)});
}

}  // namespace

KsExchange MakeAcpPresenceProbe() {
    return {MakeRequest(AcpRequestId::kPresence, kKsGet, AcpDspParamId{}), DspBytes(kPresenceReplySize)};
}

bool ReadAcpPresence(DspByteView reply) {
    return !reply.empty() && reply[0] != 0;
}

KsExchange MakeAcpGetParameter(AcpDspParamId id) {
    return {MakeRequest(AcpRequestId::kParameter, kKsGet, id), DspBytes(kAcpPayloadSize)};
}

std::optional<KsExchange> MakeAcpSetParameter(AcpDspParamId id, DspByteView block) {
    std::optional<DspBytes> payload = MakeSizedPayload(block, kAcpMaxBlockSize);
    if (!payload) {
        return std::nullopt;
    }
    // The driver wants room for a payload behind the request too, though it reads the block from the data buffer.
    DspBytes property = MakeRequest(AcpRequestId::kParameter, kKsSet, id);
    property.resize(sizeof(AcpRequest) + kAcpPayloadSize);
    return KsExchange{std::move(property), std::move(*payload)};
}
