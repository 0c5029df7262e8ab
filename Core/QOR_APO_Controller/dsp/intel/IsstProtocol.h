// The requests and replies of the post-processing property set of Intel Smart Sound Technology (ISST) drivers.
//
// A driver built on the Audio Class Extensions (ACX) takes the same requests inside an audio-module command, whose data
// buffer only carries replies: what a plain request sends as data follows the inner request there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QOR_APO_Controller/dsp/DspRecords.h"

enum class IsstPpApiId : uint32_t {
    kVersion = 0,
    kModuleList = 1,
    kModuleState = 2,
    kParameter = 3,
    kRegisterEvent = 4,
    kReleaseEvent = 5,
    kIsInstantiated = 6,
};

enum class IsstDspParamId : uint32_t {
    kMain = 0,
    kCtc = 1,        ///< CML only.
    kMultirate = 1,  ///< TGL class only.
    kHeadphoneEq = 2,
    kHighPass = 3,
    kParametricEqCml = 4,  ///< And the two ids after it.
    kSublmFilters = 7,
    kCrossovers = 8,
    kLibraryVersion = 17,
    kModuleVersion = 18,
    kParameter19 = 19,
    kActiveEq = 20,
    kParametricEq48k = 21,  ///< And the two ids after it.
    kParametricEq44k = 24,  ///< And the two ids after it.
};

constexpr size_t kIsstMaxBlockSize = 64000;

/// Values of the SetDefault byte that parameter requests carry; what they mean is up to the module.
constexpr uint8_t kIsstSetDefault = 1;
constexpr uint8_t kIsstNoSetDefault = 0;

/// The module-type GUIDs of the platform generations.
constexpr DspGuid kIsstModuleCml{0xD9C95249, 0xEDFC, 0x4046, {0x96, 0xEC, 0x15, 0xD2, 0xEB, 0x12, 0xC7, 0x4E}};
constexpr DspGuid kIsstModuleTglV1{0xF1B91EB3, 0x7B04, 0x4F86, {0xBB, 0xCC, 0xA2, 0x0C, 0x5F, 0x57, 0xBB, 0x5F}};
constexpr DspGuid kIsstModuleAdl{0xA28AFF37, 0x8F9E, 0x4B9F, {0x8C, 0x0A, 0x0B, 0x86, 0xDB, 0x7C, 0xE6, 0xF0}};
constexpr DspGuid kIsstModuleMtl{0xBD99C961, 0xC94E, 0x49CE, {0xB5, 0x43, 0x27, 0x8C, 0x3F, 0xB6, 0x3D, 0xFC}};

struct IsstModuleId {
    uint32_t type;  ///< 0 SFX, 1 MFX, 2 EFX.
    DspGuid guid;
};
static_assert(sizeof(IsstModuleId) == 20);

struct AcxModuleId {
    DspGuid classId;
    uint32_t instanceId;
};
static_assert(sizeof(AcxModuleId) == 20);

/// Where requests go.
struct IsstAddress {
    uint32_t pinId = 0;
    IsstModuleId module{};           ///< Not needed for the version and the module list.
    std::optional<AcxModuleId> acx;  ///< Set on an ACX driver.
};

// Finding the module.

/// Asks a topology filter for the offload pin behind one of its connectors.
KsExchange MakeOffloadPinQuery(uint32_t connectorLocalId);
std::optional<uint32_t> ReadOffloadPin(DspByteView reply);

/// The pin or node that the local id of a topology part stands for.
constexpr uint32_t KsIdOfPart(uint32_t localId) {
    return localId & 0xFFFF;
}

/// The descriptor and module lists are asked for twice: with a `replySize` of 0 to learn their size, then with that.
KsExchange MakeAudioModuleQuery(size_t replySize);
/// The first post-processing module among the descriptors; nothing when there is none or the reply is malformed.
std::optional<AcxModuleId> FindAcxModule(DspByteView reply);

struct IsstApiVersion {
    uint8_t version;
    uint8_t features;
    std::array<uint8_t, 3> reserved;
};
static_assert(sizeof(IsstApiVersion) == 5);

KsExchange MakeVersionQuery(const IsstAddress& address);
std::optional<IsstApiVersion> ReadApiVersion(DspByteView reply);

struct IsstModule {
    IsstModuleId id;
    std::string name;
    std::string version;
};

KsExchange MakeModuleListQuery(const IsstAddress& address, size_t replySize);
/// Nothing when the reply is malformed.
std::optional<std::vector<IsstModule>> ReadModuleList(DspByteView reply);

// Talking to the module.

/// The reply to these two is one byte.
KsExchange MakeInstantiatedQuery(const IsstAddress& address);
KsExchange MakeGetModuleState(const IsstAddress& address, uint8_t requestByte);
KsExchange MakeSetModuleState(const IsstAddress& address, uint8_t state, uint8_t requestByte);

/// The reply is a sized payload (`ReadSizedPayload`).
KsExchange MakeGetParameter(const IsstAddress& address, IsstDspParamId id, uint8_t setDefault);
/// Nothing when `block` is larger than `kIsstMaxBlockSize`.
std::optional<KsExchange> MakeSetParameter(const IsstAddress& address, IsstDspParamId id, DspByteView block,
                                           uint8_t setDefault);

KsExchange MakeRegisterEvent(const IsstAddress& address, uint64_t eventHandle);
KsExchange MakeReleaseEvent(const IsstAddress& address, uint64_t eventHandle);
