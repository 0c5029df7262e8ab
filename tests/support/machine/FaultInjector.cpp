#include "support/machine/FaultInjector.h"

namespace test {

HRESULT FaultInjector::Fault::Next() {
    if (skip > 0) {
        --skip;
        return S_OK;
    }
    if (times == 0) {
        return S_OK;
    }
    --times;
    return result;
}

void FaultInjector::Fail(std::string_view call, HRESULT result, size_t skip, size_t times) {
    const std::lock_guard lock(mutex);
    namedFaults[std::string(call)] = {result, skip, times};
}

void FaultInjector::FailNthCall(size_t n, HRESULT result) {
    const std::lock_guard lock(mutex);
    anyCallFault = {result, n - 1, 1};
}

void FaultInjector::Reset() {
    const std::lock_guard lock(mutex);
    namedFaults.clear();
    anyCallFault = {};
    counts.clear();
    lastFailedCall.clear();
}

size_t FaultInjector::Calls() const {
    const std::lock_guard lock(mutex);
    size_t total = 0;
    for (const auto& [call, count] : counts) {
        total += count;
    }
    return total;
}

size_t FaultInjector::Calls(std::string_view call) const {
    const std::lock_guard lock(mutex);
    const auto found = counts.find(call);
    return found == counts.end() ? 0 : found->second;
}

std::set<std::string, std::less<>> FaultInjector::CallNames() const {
    const std::lock_guard lock(mutex);
    std::set<std::string, std::less<>> names;
    for (const auto& [call, count] : counts) {
        names.insert(call);
    }
    return names;
}

std::string FaultInjector::LastFailedCall() const {
    const std::lock_guard lock(mutex);
    return lastFailedCall;
}

HRESULT FaultInjector::Enter(std::string_view call) {
    const std::lock_guard lock(mutex);
    ++counts[std::string(call)];

    const auto named = namedFaults.find(call);
    const HRESULT namedResult = named == namedFaults.end() ? S_OK : named->second.Next();
    const HRESULT anyCallResult = anyCallFault.Next();
    const HRESULT result = FAILED(namedResult) ? namedResult : anyCallResult;
    if (FAILED(result)) {
        lastFailedCall = call;
    }
    return result;
}

}  // namespace test
