/*
 * Holds the block store, request log and byte helpers that the simulated drivers build on. A
 * driver decodes a request and passes it to Serve, which logs it, lets the test refuse it, runs
 * the driver's handler and finally lets tamper alter the reply. Handlers answer through Reply or
 * ReplyWithBlock and store through ReceiveBlock.
 */
#include "support/dsp/SimulatedDsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace test {
namespace {

template <typename Byte>
Byte* FieldAt(std::span<Byte> bytes, size_t offset, size_t size) {
    if (offset + size > bytes.size()) {
        throw std::out_of_range("no field at offset " + std::to_string(offset));
    }
    return bytes.data() + offset;
}

template <typename Field>
Field Get(std::span<const uint8_t> bytes, size_t offset) {
    Field field;
    // Copying the bytes avoids a misaligned access, as a field may lie at any offset.
    std::memcpy(&field, FieldAt(bytes, offset, sizeof(field)), sizeof(field));
    return field;
}

template <typename Field>
void Put(std::span<uint8_t> bytes, size_t offset, const Field& field) {
    std::memcpy(FieldAt(bytes, offset, sizeof(field)), &field, sizeof(field));
}

GUID ParseGuid(const wchar_t* text) {
    GUID guid{};
    IIDFromString(text, &guid);
    return guid;
}

}  // namespace

uint32_t U32At(std::span<const uint8_t> bytes, size_t offset) {
    return Get<uint32_t>(bytes, offset);
}

bool HasGuidAt(std::span<const uint8_t> bytes, size_t offset, const wchar_t* guid) {
    return Get<GUID>(bytes, offset) == ParseGuid(guid);
}

// An offset past the end answers false and one exactly at the end true. The zero table covers up
// to 65536 bytes after the offset.
bool IsZeroFrom(std::span<const uint8_t> bytes, size_t offset) {
    static const Bytes kZeros(1 << 16);
    return offset <= bytes.size() && std::equal(bytes.begin() + offset, bytes.end(), kZeros.begin());
}

void PutU32(Bytes& bytes, size_t offset, uint32_t value) {
    Put(bytes, offset, value);
}

void PutGuid(Bytes& bytes, size_t offset, const wchar_t* guid) {
    Put(bytes, offset, ParseGuid(guid));
}

SimulatedDsp::SimulatedDsp(AudioMachine& machine, SimulatedDevice& endpoint)
    : topology(AddTopology(machine, endpoint)), faults(machine.faults) {}

std::string SimulatedDsp::TakeOrder() {
    const std::lock_guard lock(mutex);
    return std::exchange(order, {});
}

Bytes SimulatedDsp::Block(uint32_t id) const {
    const std::lock_guard lock(mutex);
    const auto found = blocks.find(id);
    return found != blocks.end() ? found->second : Bytes();
}

// A block that was never written is empty, so this throws out_of_range for it.
int32_t SimulatedDsp::Word(uint32_t id, size_t offset) const {
    return Get<int32_t>(Block(id), offset);
}

void SimulatedDsp::SetBlock(uint32_t id, Bytes block) {
    const std::lock_guard lock(mutex);
    blocks[id] = std::move(block);
}

HRESULT SimulatedDsp::Serve(const std::string& request, const std::string& note, KsCall& call,
                            const std::function<HRESULT()>& serve) {
    // Held through the handler and tamper, so requests do not interleave. The handlers lock again
    // in Block and SetBlock, which is why the mutex is recursive.
    const std::lock_guard lock(mutex);
    // Logged before the fault check, so refused requests appear too. The note goes into the log
    // but not into the fault's name.
    order += (order.empty() ? "" : " ") + request + note;
    HRESULT result = faults.Enter("Dsp::" + request);
    if (SUCCEEDED(result)) {
        result = serve();
    }
    if (SUCCEEDED(result) && tamper) {
        tamper(request, call);
    }
    return result;
}

HRESULT SimulatedDsp::ReplyWithBlock(KsCall& call, const Bytes& block) {
    // A block of 224 bytes makes a reply of 228; an empty one is just a zero size word.
    Bytes reply(4 + block.size());
    PutU32(reply, 0, block.size());
    std::copy(block.begin(), block.end(), reply.begin() + 4);
    return Reply(call, reply);
}

HRESULT SimulatedDsp::ReceiveBlock(uint32_t id, std::span<const uint8_t> payload) {
    const size_t size = U32At(payload, 0);
    // With 4096 bytes and a size of 208, bytes 212 onwards must be zero. A size of 5000 puts the
    // offset past the end, which is refused here before the copy could overrun.
    if (!IsZeroFrom(payload, 4 + size)) {
        return Malformed("the size of a block, or the zeros after it");
    }
    SetBlock(id, Bytes(payload.begin() + 4, payload.begin() + 4 + size));
    return S_OK;
}

HRESULT SimulatedDsp::Reply(KsCall& call, const Bytes& reply) {
    // A reply that does not fit leaves the buffer untouched.
    if (reply.size() > call.data.size()) {
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(reply.begin(), reply.end(), call.data.begin());
    call.returned = reply.size();
    return S_OK;
}

HRESULT SimulatedDsp::Malformed(const char* what) {
    // Marks the test as failed but lets it run on, so the library still receives an error to
    // handle.
    ADD_FAILURE() << "malformed DSP request: " << what;
    return E_INVALIDARG;
}

}  // namespace test
