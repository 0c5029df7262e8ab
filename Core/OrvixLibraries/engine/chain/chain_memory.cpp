// Sizes, creation and release of the chain.
#include <algorithm>
#include <utility>

#include "engine/chain/ambi_block.h"
#include "engine/chain/chain.h"
#include "engine/chain/scratch.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/iir.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq.h"
#include "engine/stages/hp_mix.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"
#include "engine/stages/vaeq.h"

namespace {

// Measures, builds and releases a chain with all its stages. Creation cuts one caller's block into
// consecutive parts, or else asks an allocator for each piece and links the pieces into a list.
// The chain keeps the head of that list, and the release walks it. The sizes reported beforehand
// have to match the parts that creation takes, so both must be given the same configuration.
constexpr OrvixChainConfig kDefaultConfig = {kOrvixMaxHpfOrder, kOrvixMaxAeqOrder, kOrvixMaxAeqFirOrder,
                                             kOrvixMaxChannels};
// The level of the chain's headroom of 256: 20 * log10(1 / 256) = -48.164 dB, in thousandths. The
// loudness control sees the signal lowered by that much.
constexpr int32_t kHeadroomMilliDb = -48164;

/// Covers the stages that have no scratch query; the compressor needs the most.
constexpr uint32_t kLeastStageScratch = 37832;

// The reference is to the caller's record or to a constant that outlives every call, never to a
// temporary.
const OrvixChainConfig& orDefault(const OrvixChainConfig* config) {
    return config != nullptr ? *config : kDefaultConfig;
}

// Returned by value, so a pointer from data() on an unnamed result is good only until the end of
// the full expression that uses it.
std::array<uint32_t, 2> aeqConfigOf(const OrvixChainConfig& config) {
    return {config.aeqMaxOrder, config.aeqMaxFirLength};
}

/// Stages align what they are given and forget the address, so the chain keeps its own list of an allocator's pieces:
/// each begins with a pointer to the one before.
struct AllocationList {
    const OrvixAllocator* allocator;
    void* last = nullptr;

    // Has the shape of an allocator's callback, with the list as its context. With 8-byte
    // pointers, a request for 100 bytes asks for 108, and the stage gets the address 8 bytes in. A
    // failed request leaves the list as it was.
    static void* allocate(uint32_t size, void* /*reserved*/, void* context) {
        auto& list = *static_cast<AllocationList*>(context);
        void* piece = list.allocator->alloc(size + sizeof(void*), nullptr, list.allocator->ctx);
        if (piece == nullptr) {
            return nullptr;
        }
        orvixWriteValue(piece, list.last);
        list.last = piece;
        return static_cast<std::byte*>(piece) + sizeof(void*);
    }

    // Goes from the newest piece to the oldest. Without an allocator, or one that can release, it
    // does nothing, which is what a chain in the caller's own block needs.
    void releaseAll() {
        while (last != nullptr && allocator != nullptr && allocator->release != nullptr) {
            void* piece = last;
            // The link lies inside the piece, so it has to be read before the piece is released.
            last = orvixReadValue<void*>(piece);
            allocator->release(piece, allocator->ctx);
        }
    }
};

/// Gives each create its part of the caller's block, or else the allocator.
class StageMemory {
public:
    // The wrapped allocator offers no release, so pieces go back only through the list. Its
    // context is a local of orvixChainCreate() and must not be used after that returns.
    StageMemory(void* block, AllocationList* list)
        : next(static_cast<std::byte*>(block)), listed{AllocationList::allocate, nullptr, list} {}

    // For creates that take a function and its context; they get these along with their part of
    // the block.
    template <typename Stage, typename Create, typename... Extra>
    OrvixResult withCallback(Create create, Stage** out, uint32_t size, Extra... extra) {
        return create(out, take(size), listed.alloc, listed.ctx, extra...);
    }

    // For creates that take an allocator record. It is null when there is a block, so the part
    // handed over is then their only source.
    template <typename Stage, typename Create, typename... Extra>
    OrvixResult withRecord(Create create, Stage** out, uint32_t size, Extra... extra) {
        return create(out, take(size), next != nullptr ? nullptr : &listed, extra...);
    }

    template <typename T>
    T* object() {
        // The extra bytes let the arena move the object up to an aligned address wherever the part
        // begins.
        constexpr uint32_t kSize = sizeof(T) + kOrvixAlignment;
        return OrvixArena(take(kSize), kSize, listed.alloc, listed.ctx).create<T>();
    }

private:
    // Hands out the current position and moves on by the size: parts of 100 and 40 bytes start at
    // offsets 0 and 100, and the next at 140. The block's length is not known here, so it must be
    // at least what orvixChainGetStateSize() reports.
    void* take(uint32_t size) { return next != nullptr ? std::exchange(next, next + size) : nullptr; }

    std::byte* next;
    OrvixAllocator listed;
};

OrvixResult createSide(OrvixChain* chain, size_t side, StageMemory& memory, const OrvixChainConfig& config) {
    const auto aeqConfig = aeqConfigOf(config);
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixGeqCreate, &chain->geq10[side], orvixGeqGetSize()));
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixGeq5Create, &chain->geq5[side], orvixGeq5GetSize()));
    ORVIX_RETURN_IF_FAILED(
        memory.withCallback(orvixAeqCreate, &chain->aeq[side], orvixAeqGetSize(aeqConfig.data()), aeqConfig.data()));
    // Sized for the highest order whatever the configuration says, as in the size query.
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixBiquadCascadeCreate, &chain->highPass[side],
                                               orvixBiquadCascadeGetSize(kOrvixMaxHpfOrder), kOrvixMaxHpfOrder));
    chain->dcCut[side] = memory.object<OrvixIirState>();
    return orvixIirInit(chain->dcCut[side], OrvixDcCutCoeffs);
}

OrvixResult createStages(OrvixChain* chain, StageMemory& memory, const OrvixChainConfig& config) {
    ORVIX_RETURN_IF_FAILED(createSide(chain, 0, memory, config));
    ORVIX_RETURN_IF_FAILED(createSide(chain, 1, memory, config));
    // Iterates by reference to the pointers, so that each create stores its result in the chain
    // itself.
    for (OrvixMr*& mr : chain->mr) {
        ORVIX_RETURN_IF_FAILED(memory.withRecord(orvixMrCreate, &mr, orvixMrGetSize()));
    }
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixSublmCreate, &chain->sublm, orvixSublmGetSize()));
    ORVIX_RETURN_IF_FAILED(memory.withRecord(orvixVaeqCreate, &chain->vaeq, orvixVaeqGetSize()));
    ORVIX_RETURN_IF_FAILED(memory.withRecord(orvixVaeqCreate, &chain->pereq, orvixVaeqGetSize()));
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixMbhlCreate, &chain->mbhl, orvixMbhlGetSize()));
    ORVIX_RETURN_IF_FAILED(memory.withCallback(orvixHpMixCreate, &chain->deMix, orvixHpMixGetSize()));
    ORVIX_RETURN_IF_FAILED(
        memory.withRecord(orvixLcCreate, &chain->loudness, orvixLcGetSize(&config.lcMaxLayout), &config.lcMaxLayout));
    ORVIX_RETURN_IF_FAILED(memory.withRecord(orvixAmbiBlockCreate, &chain->ambi, orvixAmbiGetMemorySize()));

    chain->maxHighPassOrder = kOrvixMaxHpfOrder;
    ORVIX_RETURN_IF_FAILED(orvixLcSetCalibration(chain->loudness, kHeadroomMilliDb));
    // Has to be last, because it writes settings into all the stages created above.
    return orvixChainDefaults(chain);
}

}  // namespace

// Adds up one term for each part that creation takes, so a stage added there needs its term here
// too.
uint32_t orvixChainGetStateSize(const OrvixChainConfig* config) {
    const OrvixChainConfig& used = orDefault(config);
    const uint32_t side = orvixGeqGetSize() + orvixGeq5GetSize() + orvixAeqGetSize(aeqConfigOf(used).data()) +
                          orvixBiquadCascadeGetSize(kOrvixMaxHpfOrder) + orvixIirStateSize() + kOrvixAlignment;
    return sizeof(OrvixChain) + kOrvixAlignment + 2 * side + kOrvixMaxChannels * orvixMrGetSize() +
           orvixSublmGetSize() + 2 * orvixVaeqGetSize() + orvixMbhlGetSize() + orvixHpMixGetSize() +
           orvixLcGetSize(&used.lcMaxLayout) + orvixAmbiGetMemorySize();
}

// The stages use the scratch one after another, so the largest need is enough, not the sum. It
// follows the chain's own buffers directly, which is where a pass looks for it.
uint32_t orvixChainGetScratchSize(const OrvixChainConfig* config) {
    return sizeof(OrvixChainBuffers) +
           std::max({kLeastStageScratch, orvixLcGetScratchSize(&orDefault(config).lcMaxLayout),
                     orvixVaeqGetScratchSize(), orvixAeqGetScratchSize(), orvixMrGetScratchSize(),
                     orvixAmbiGetScratchSize()});
}

// A block takes precedence when an allocator is given too. On failure all the allocator's pieces
// are released and `out` is left untouched.
OrvixResult orvixChainCreate(OrvixChain** out, void* block, const OrvixAllocator* allocator,
                             const OrvixChainConfig* config) {
    if (out == nullptr || (block == nullptr && allocator == nullptr)) {
        return kOrvixErrArgument;
    }
    AllocationList allocations{allocator};
    StageMemory memory(block, &allocations);
    auto* chain = memory.object<OrvixChain>();
    const OrvixResult result = chain != nullptr ? createStages(chain, memory, orDefault(config)) : kOrvixErrArgument;
    // Only negative results are failures; a warning from a stage still yields a usable chain.
    if (result < 0) {
        allocations.releaseAll();
        return result;
    }
    // The local list ends with this function, so its head moves into the chain for
    // orvixChainFree().
    chain->lastAllocation = allocations.last;
    *out = chain;
    return kOrvixOk;
}

// Expects the allocator that built the chain, or null if the chain lies in a caller's block, which
// stays the caller's.
OrvixResult orvixChainFree(OrvixChain* chain, const OrvixAllocator* allocator) {
    if (chain == nullptr) {
        return kOrvixErrArgument;
    }
    for (OrvixIirState* dcCut : chain->dcCut) {
        orvixIirDetach(dcCut);
    }
    orvixAmbiBlockFree(chain->ambi, nullptr);
    // The temporary list holds its own copy of the head. The chain lies in the oldest piece and so
    // goes last, after which nothing reads it.
    AllocationList{allocator, chain->lastAllocation}.releaseAll();
    return kOrvixOk;
}
