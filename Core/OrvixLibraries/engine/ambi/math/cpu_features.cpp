/*
 * Reads the processor's identification registers and reduces them to the feature bits that decide
 * which vector code may run. Detection gathers raw registers into an AmbiCpuIdentity, and a
 * function without hardware access turns that into bits, so any processor can be imitated by
 * filling in the struct. The FMA bits are read separately and without the operating system check.
 */
#include "engine/ambi/math/cpu_features.h"

#include <cpuid.h>

#include <cstring>

namespace {

constexpr uint32_t kLeaf1EdxSse2 = 1U << 26;
constexpr uint32_t kLeaf1EcxFma3 = 1U << 12;
constexpr uint32_t kLeaf1EcxOsSavesState = 1U << 27;
constexpr uint32_t kLeaf1EcxAvx = 1U << 28;
constexpr uint32_t kLeaf7EbxAvx2 = 1U << 5;
constexpr uint32_t kExtendedLeaf1 = 0x80000001;
constexpr uint32_t kExtendedLeaf1EcxFma4 = 1U << 16;
constexpr uint32_t kXcr0SseAndAvxState = 0x6;

/// This AMD family splits every 256-bit operation in two and runs the SSE2 code faster.
constexpr uint32_t kAmdFamilyWithSlowAvx = 21;

struct Registers {
    uint32_t eax, ebx, ecx, edx;
};

/// All zero for a leaf above the processor's highest.
Registers readLeaf(uint32_t leaf) {
    // The zeros matter: for an unsupported leaf __get_cpuid_count returns without writing its
    // outputs.
    Registers registers{};
    __get_cpuid_count(leaf, 0, &registers.eax, &registers.ebx, &registers.ecx, &registers.edx);
    return registers;
}

uint32_t readXcr0() {
    uint32_t low = 0;
    uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

bool hasAll(uint32_t word, uint32_t bits) {
    return (word & bits) == bits;
}

// Base family plus extended family: 0xF in bits 8-11 and 6 in bits 20-27 give 15 + 6 = 21.
uint32_t familyOf(uint32_t leaf1Eax) {
    return ((leaf1Eax >> 8) & 0xF) + ((leaf1Eax >> 20) & 0xFF);
}

}  // namespace

uint32_t ambiMathFeaturesOf(const AmbiCpuIdentity& cpu) {
    const uint32_t sse2 = hasAll(cpu.leaf1Edx, kLeaf1EdxSse2) ? kAmbiCpuSse2 : 0;
    // The processor having AVX is not enough; the system must also save the wide registers, or a
    // task switch would corrupt them.
    if (!hasAll(cpu.leaf1Ecx, kLeaf1EcxOsSavesState | kLeaf1EcxAvx) || !hasAll(cpu.xcr0, kXcr0SseAndAvxState)) {
        return sse2;
    }
    if (cpu.vendor.find("AMD") != std::string_view::npos && familyOf(cpu.leaf1Eax) == kAmdFamilyWithSlowAvx) {
        return sse2;
    }
    return sse2 | kAmbiCpuAvx | (hasAll(cpu.leaf7Ebx, kLeaf7EbxAvx2) ? kAmbiCpuAvx2 : 0);
}

uint32_t ambiMathDetectCpuFeatures() {
    const Registers leaf0 = readLeaf(0);
    // The vendor text runs through EBX, EDX, ECX in that order, as in "Auth" "enti" "cAMD".
    const uint32_t vendorWords[] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
    char vendor[sizeof(vendorWords)];
    std::memcpy(vendor, vendorWords, sizeof(vendor));

    const Registers leaf1 = readLeaf(1);
    return ambiMathFeaturesOf({
        .vendor = {vendor, sizeof(vendor)},
        .leaf1Eax = leaf1.eax,
        .leaf1Ecx = leaf1.ecx,
        .leaf1Edx = leaf1.edx,
        .leaf7Ebx = readLeaf(7).ebx,
        .xcr0 = hasAll(leaf1.ecx, kLeaf1EcxOsSavesState) ? readXcr0() : 0,  // The instruction faults otherwise.
    });
}

uint32_t ambiMathDetectFmaFeatures() {
    return (hasAll(readLeaf(1).ecx, kLeaf1EcxFma3) ? kAmbiFma3 : 0) |
           (hasAll(readLeaf(kExtendedLeaf1).ecx, kExtendedLeaf1EcxFma4) ? kAmbiFma4 : 0);
}
