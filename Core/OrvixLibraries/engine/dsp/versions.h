// The versions of the engine's components: one for the library, one for the technology in it.
#pragma once

#include <array>
#include <cstdint>

using OrvixVersion = std::array<uint8_t, 4>;

/// Answers byte `index` of a version, 0 being the major one; 0 for an index outside 0..3.
using OrvixVersionReader = uint8_t (*)(int32_t index);

uint8_t orvixAeqLibVersion(int32_t index);
uint8_t orvixAeqTechVersion(int32_t index);
uint8_t orvixGeqLibVersion(int32_t index);
uint8_t orvixGeqTechVersion(int32_t index);
uint8_t orvixSublmLibVersion(int32_t index);
uint8_t orvixSublmTechVersion(int32_t index);
uint8_t orvixCommonLibVersion(int32_t index);
uint8_t orvixCommonTechVersion(int32_t index);

/// Whether the common library has the major version that the stages are written for, and at least this minor one.
bool orvixCommonLibIsCompatible(uint8_t leastMinor = 0);

/// What a component says about itself and the one it depends on.
struct OrvixComponentInfo {
    OrvixVersion tech;
    OrvixVersion lib;
    const char* dependencyId;
    OrvixVersionReader dependencyLibVersion;
    const char* id;
    OrvixVersionReader libVersion;
};

extern const OrvixComponentInfo kOrvixGeqInfo;
extern const OrvixComponentInfo kOrvixSublmInfo;
