#include "QOR_APO_Controller/dsp/DspRecords.h"

DspBytes JoinBytes(std::initializer_list<DspByteView> parts) {
    DspBytes joined;
    for (const DspByteView part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

std::optional<DspBytes> MakeSizedPayload(DspByteView block, size_t capacity) {
    if (block.size() > capacity) {
        return std::nullopt;
    }
    const auto size = static_cast<uint32_t>(block.size());
    DspBytes payload = JoinBytes({BytesOf(size), block});
    payload.resize(sizeof(size) + capacity);
    return payload;
}

std::optional<DspByteView> ReadSizedPayload(DspByteView reply) {
    const auto size = ReadRecord<uint32_t>(reply);
    if (reply.size() < sizeof(size) || size > reply.size() - sizeof(size)) {
        return std::nullopt;
    }
    return reply.subspan(sizeof(size), size);
}
