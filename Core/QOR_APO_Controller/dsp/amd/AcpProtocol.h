// The requests of AMD's audio co-processor (ACP) property set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "QOR_APO_Controller/dsp/DspRecords.h"

enum class AcpDspParamId : uint32_t {
    kMain = 0,
    kMultirate = 8,
    kActiveEq = 20,
    kParametricEq = 21,  ///< And the two ids after it.
};

enum class AcpRequestId : uint32_t { kParameter = 0, kPresence = 1 };

struct AcpRequest {
    KsRequestHeader header;
    DspGuid requestGuid;
    uint32_t kind;  ///< Always 2.
    AcpDspParamId parameterId;
};
static_assert(sizeof(AcpRequest) == 48);
static_assert(offsetof(AcpRequest, requestGuid) == 24);
static_assert(offsetof(AcpRequest, parameterId) == 44);

constexpr size_t kAcpPayloadSize = 4096;
constexpr size_t kAcpMaxBlockSize = kAcpPayloadSize - sizeof(uint32_t);

KsExchange MakeAcpPresenceProbe();
bool ReadAcpPresence(DspByteView reply);

/// The reply is a sized payload (`ReadSizedPayload`).
KsExchange MakeAcpGetParameter(AcpDspParamId id);

/// Nothing when `block` is larger than `kAcpMaxBlockSize`.
std::optional<KsExchange> MakeAcpSetParameter(AcpDspParamId id, DspByteView block);
