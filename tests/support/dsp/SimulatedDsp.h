// What the simulated DSP drivers have in common. They decode requests by literal offsets and share no declaration with
// the library; a malformed request is refused and fails the test.
//
//     test::SimulatedIntelDsp& dsp = test::AddIntelDsp(machine, endpoint, {.platform = test::IntelPlatform::kAdl});
//     ...
//     EXPECT_EQ(dsp.TakeOrder(), "r0 w0 r0");
//     EXPECT_EQ(dsp.Word(0, 24), 4204263);
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "support/dsp/SimulatedTopology.h"

namespace test {

/// Safe on any thread, once it is set up.
class SimulatedDsp {
public:
    /// The requests since the last call, refused ones included, with spaces between them. "r8" reads block 8 and "w8"
    /// writes it; each driver lists its other names. `machine.faults.Fail("Dsp::w8")` refuses requests by that name.
    std::string TakeOrder();

    /// The block as it was last written; empty when it never was.
    Bytes Block(uint32_t id) const;
    /// A 32-bit field of it.
    int32_t Word(uint32_t id, size_t offset) const;
    /// Puts a block there, as another program would have left it.
    void SetBlock(uint32_t id, Bytes block);

    SimulatedTopology& topology;
    /// May spoil the reply to a request that succeeded.
    std::function<void(const std::string& request, KsCall& call)> tamper;

protected:
    SimulatedDsp(AudioMachine& machine, SimulatedDevice& endpoint);

    /// Records the request, with `note` after its name, and runs `serve` unless the test has it refused.
    HRESULT Serve(const std::string& request, const std::string& note, KsCall& call,
                  const std::function<HRESULT()>& serve);

    /// Answers a read with the size of `block` and its bytes.
    static HRESULT ReplyWithBlock(KsCall& call, const Bytes& block);
    /// Keeps the block in a payload of a size word, that many bytes and nothing but zeros after them.
    HRESULT ReceiveBlock(uint32_t id, std::span<const uint8_t> payload);

    static HRESULT Reply(KsCall& call, const Bytes& reply);
    static HRESULT Malformed(const char* what);

    mutable std::recursive_mutex mutex;

private:
    FaultInjector& faults;
    std::string order;
    std::map<uint32_t, Bytes> blocks;
};

/// Reading and building the bytes of requests. Whatever lies outside `bytes` throws.
uint32_t U32At(std::span<const uint8_t> bytes, size_t offset);
bool HasGuidAt(std::span<const uint8_t> bytes, size_t offset, const wchar_t* guid);
bool IsZeroFrom(std::span<const uint8_t> bytes, size_t offset);
void PutU32(Bytes& bytes, size_t offset, uint32_t value);
void PutGuid(Bytes& bytes, size_t offset, const wchar_t* guid);

}  // namespace test
