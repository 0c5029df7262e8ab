#include <gtest/gtest.h>

/// The fuzzers state their oracles, and share fixtures, through GoogleTest's assertions. One that fails then throws,
/// which ends the process, and libFuzzer keeps the input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    GTEST_FLAG_SET(throw_on_failure, true);
    return 0;
}

/// Freed memory comes back into use soon and is never unmapped: page faults are slow on virtual machines.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=8";
}
