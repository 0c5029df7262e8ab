/*
 * Keeps a header and its filter states in one piece of memory and runs the kernel over them with
 * coefficients that the user owns. Create leaves the cascade without sections or coefficients;
 * SetSections binds both, and Process does nothing until then.
 */
#include "engine/dsp/biquad_cascade.h"

#include "engine/dsp/filters.h"
#include "engine/dsp/vector_ops.h"

namespace {

// The states start right behind the header, so the size query and the struct must agree.
constexpr uint32_t kHeaderSize = 32;
static_assert(sizeof(OrvixBiquadCascade) == kHeaderSize);

uint32_t sectionsOf(int32_t order) {
    // An odd order takes a whole section for its last pole: orders 3 and 4 both give 2.
    return (static_cast<uint32_t>(order) + 1) / 2;
}

bool accepts(const OrvixBiquadCascade& cascade, int32_t order) {
    return order >= 1 && static_cast<uint32_t>(order) <= cascade.maxOrder;
}

void clearStates(OrvixBiquadCascade& cascade, uint32_t first, uint32_t end) {
    if (first < end) {
        orvixVecZero(cascade.states + first * kOrvixBiquadStateCount, (end - first) * kOrvixBiquadStateCount);
    }
}

}  // namespace

uint32_t orvixBiquadCascadeGetSize(int32_t maxOrder) {
    return kHeaderSize + sectionsOf(maxOrder) * kOrvixBiquadStateCount * sizeof(float) + kOrvixAlignment;
}

OrvixResult orvixBiquadCascadeCreate(OrvixBiquadCascade** out, void* block, OrvixAllocFn alloc, void* ctx,
                                     int32_t maxOrder) {
    *out = nullptr;
    if (maxOrder < 1) {
        return kOrvixErrCommonRange;
    }
    const uint32_t size = orvixBiquadCascadeGetSize(maxOrder);
    // The arena sees to alignment itself, so the slack is left out of the request.
    void* memory = OrvixArena(block, size, alloc, ctx).take(size - kOrvixAlignment);
    if (memory == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    // The states stay uninitialised here. With `sections` at 0, the first SetSections clears each
    // one it brings into use.
    auto* cascade = new (memory) OrvixBiquadCascade{.enable = 1, .maxOrder = static_cast<uint32_t>(maxOrder)};
    cascade->states = reinterpret_cast<float*>(cascade + 1);
    *out = cascade;
    return kOrvixOk;
}

OrvixResult orvixBiquadCascadeSetSections(OrvixBiquadCascade* cascade, int32_t order, const float* coeffs) {
    if (!accepts(*cascade, order)) {
        return kOrvixErrCommonRange;
    }
    // Must come before the count changes, as the old count marks the first added section. Going
    // from 2 sections to order 8 clears sections 2 and 3; going down clears nothing.
    clearStates(*cascade, cascade->sections, sectionsOf(order));
    cascade->sections = sectionsOf(order);
    cascade->coeffs = coeffs;
    return kOrvixOk;
}

OrvixResult orvixBiquadCascadeReset(OrvixBiquadCascade* cascade, int32_t order) {
    if (!accepts(*cascade, order)) {
        return kOrvixErrCommonRange;
    }
    clearStates(*cascade, 0, sectionsOf(order));
    return kOrvixOk;
}

void orvixBiquadCascadeProcess(OrvixBiquadCascade* cascade, float* buf, uint32_t n) {
    if (cascade->enable != 0 && cascade->coeffs != nullptr) {
        orvixBiquadCascadeKernel(buf, static_cast<int32_t>(n), cascade->coeffs, cascade->states,
                                 static_cast<int32_t>(cascade->sections));
    }
}
