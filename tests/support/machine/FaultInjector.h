#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace test {

/// The gate through which every call into the simulated machine passes: it counts calls and references, and fails the
/// calls that a test asks for. Calls are named like "IMMDevice::GetId". Safe on any thread.
class FaultInjector {
public:
    /// Lets `skip` more calls of that name pass, then fails the next `times` of them.
    void Fail(std::string_view call, HRESULT result = E_FAIL, size_t skip = 0, size_t times = SIZE_MAX);
    /// Fails the n-th call from now, whatever its name, and only that one; 1 is the next.
    void FailNthCall(size_t n, HRESULT result = E_FAIL);
    /// Withdraws all faults, and forgets the counts of calls and the last failure.
    void Reset();

    /// Calls since the last Reset, failed ones included.
    size_t Calls() const;
    size_t Calls(std::string_view call) const;
    /// The names of the calls since the last Reset.
    std::set<std::string, std::less<>> CallNames() const;
    /// The name of the last call that was made to fail; empty when none was. A sweep over n ends when it stays empty.
    std::string LastFailedCall() const;

    /// The references that are held on simulated objects: 0 when nothing leaked.
    long LiveReferences() const { return references; }

    /// For the simulated objects: counts a call, and answers the result that it must fail with, or S_OK.
    HRESULT Enter(std::string_view call);
    void CountReference(long change) { references += change; }

private:
    struct Fault {
        HRESULT result = S_OK;
        size_t skip = 0;
        size_t times = 0;

        HRESULT Next();
    };

    mutable std::mutex mutex;
    std::map<std::string, Fault, std::less<>> namedFaults;
    Fault anyCallFault;
    std::map<std::string, size_t, std::less<>> counts;
    std::string lastFailedCall;
    std::atomic<long> references = 0;
};

}  // namespace test
