// Which instruction sets the vector code may use.
#pragma once

#include <cstdint>
#include <string_view>

constexpr uint32_t kAmbiCpuSse2 = 1U << 0;
constexpr uint32_t kAmbiCpuAvx = 1U << 1;
constexpr uint32_t kAmbiCpuAvx2 = 1U << 2;  ///< Never without kAmbiCpuAvx.

constexpr uint32_t kAmbiFma3 = 1U << 0;
constexpr uint32_t kAmbiFma4 = 1U << 1;

/// What `cpuid` and `xgetbv` report; a register that the processor lacks is 0.
struct AmbiCpuIdentity {
    std::string_view vendor;
    uint32_t leaf1Eax;
    uint32_t leaf1Ecx;
    uint32_t leaf1Edx;
    uint32_t leaf7Ebx;
    uint32_t xcr0;
};

/// The kAmbiCpu... bits of a processor that identifies itself so.
uint32_t ambiMathFeaturesOf(const AmbiCpuIdentity& cpu);

/// The kAmbiCpu... bits of this processor.
uint32_t ambiMathDetectCpuFeatures();

/// The kAmbiFma... bits of this processor. They count only together with kAmbiCpuAvx.
uint32_t ambiMathDetectFmaFeatures();
