/*
 * Plays the driver side of the co-processor's property requests. Handle checks the header, picks
 * the exchange by its exact shape and runs it through Serve, while the base class stores the
 * blocks. AddAmdDsp connects it to an endpoint's topology.
 */
#include "support/dsp/SimulatedAmdDsp.h"

namespace test {

HRESULT SimulatedAmdDsp::Handle(KsCall& call) {
    const std::span<const uint8_t> request = call.property;
    // A foreign property set is declined without failing the test, unlike a bad request within
    // this set.
    if (!HasGuidAt(request, 0, L"{8207FCBD-C81A-441B-96B5-4A0CF08665AD}")) {
        return kKsSetNotFound;
    }
    // The length comes first, because the reads behind it reach byte 47.
    if (request.size() < 48 || !HasGuidAt(request, 24, L"{CEFAB025-8A3F-4409-AD42-52CE4210D85E}") ||
        U32At(request, 40) != 2) {
        return Malformed("the ACP header");
    }
    const uint32_t id = U32At(request, 44);
    const auto is = [&](uint32_t requestId, uint32_t flags, size_t propertySize, size_t dataSize) {
        return U32At(request, 16) == requestId && U32At(request, 20) == flags && request.size() == propertySize &&
               call.data.size() == dataSize;
    };
    if (is(1, 1, 48, 8) && id == 0 && IsZeroFrom(call.data, 0)) {
        return Serve("probe", "", call, [&] { return Reply(call, {present, 0, 0, 0, 0, 0, 0, 0}); });
    }
    if (is(0, 1, 48, 4096) && IsZeroFrom(call.data, 0)) {
        return Serve("r" + std::to_string(id), "", call, [&] { return ReplyWithBlock(call, ReadBlock(id)); });
    }
    // A write's property is the 48-byte header and 4096 zeros, 4144 in all; the block itself
    // travels in the data.
    if (is(0, 2, 4144, 4096) && IsZeroFrom(request, 48)) {
        return Serve("w" + std::to_string(id), "", call, [&] { return ReceiveBlock(id, call.data); });
    }
    return Malformed("no ACP exchange has this shape");
}

Bytes SimulatedAmdDsp::ReadBlock(uint32_t id) const {
    Bytes block = Block(id);
    if (id == 0) {
        // Pads or cuts the block to 224 bytes. The four version words then fill bytes 208 to 223,
        // whatever was written there.
        block.resize(224);
        PutU32(block, 208, 3);
        PutU32(block, 212, 0xFFFFFFFF);
        PutU32(block, 216, 40);
        PutU32(block, 220, 500);
    }
    return block;
}

SimulatedAmdDsp& AddAmdDsp(AudioMachine& machine, SimulatedDevice& endpoint) {
    const auto dsp = std::make_shared<SimulatedAmdDsp>(machine, endpoint);
    // The driver function shares ownership of the DSP, which keeps the returned reference valid.
    dsp->topology.waveFilter.driver = [dsp](KsCall& call) { return dsp->Handle(call); };
    return *dsp;
}

}  // namespace test
