/*
 * Keeps the version numbers of the components as constants and hands them out one byte at a time.
 * The public readers share one signature, so the component records at the end can carry them as
 * pointers next to the plain version values.
 */
#include "engine/dsp/versions.h"

namespace {

constexpr OrvixVersion kAeqLib = {2, 1, 0, 0};
constexpr OrvixVersion kAeqTech = {1, 0, 0, 0};
constexpr OrvixVersion kGeqLib = {5, 0, 0, 0};
constexpr OrvixVersion kGeqTech = {4, 2, 0, 0};
constexpr OrvixVersion kSublmLib = {2, 1, 1, 0};
constexpr OrvixVersion kSublmTech = {2, 9, 0, 2};
constexpr OrvixVersion kCommonLib = {4, 2, 0, 0};
constexpr OrvixVersion kCommonTech = {3, 1, 0, 0};

// Kept apart from the version itself: a new major number in kCommonLib fails the compatibility
// check until this one follows.
constexpr uint8_t kRequiredCommonMajor = 4;
constexpr const char* kCommonId = "vyr_common";

uint8_t byteOf(const OrvixVersion& version, int32_t index) {
    // The cast turns a negative index into a large one, -1 into 4294967295, so one comparison
    // covers both ends.
    return static_cast<uint32_t>(index) < version.size() ? version[index] : 0;
}

}  // namespace

uint8_t orvixAeqLibVersion(int32_t index) {
    return byteOf(kAeqLib, index);
}
uint8_t orvixAeqTechVersion(int32_t index) {
    return byteOf(kAeqTech, index);
}
uint8_t orvixGeqLibVersion(int32_t index) {
    return byteOf(kGeqLib, index);
}
uint8_t orvixGeqTechVersion(int32_t index) {
    return byteOf(kGeqTech, index);
}
uint8_t orvixSublmLibVersion(int32_t index) {
    return byteOf(kSublmLib, index);
}
uint8_t orvixSublmTechVersion(int32_t index) {
    return byteOf(kSublmTech, index);
}
uint8_t orvixCommonLibVersion(int32_t index) {
    return byteOf(kCommonLib, index);
}
uint8_t orvixCommonTechVersion(int32_t index) {
    return byteOf(kCommonTech, index);
}

bool orvixCommonLibIsCompatible(uint8_t leastMinor) {
    // The major number must match exactly, while the minor one may be higher. With the common
    // library at 4.2, a least minor of 2 passes and 3 does not.
    return orvixCommonLibVersion(0) == kRequiredCommonMajor && orvixCommonLibVersion(1) >= leastMinor;
}

const OrvixComponentInfo kOrvixGeqInfo = {kGeqTech,  kGeqLib,           kCommonId, orvixCommonLibVersion,
                                          "vyr_geq", orvixGeqLibVersion};
const OrvixComponentInfo kOrvixSublmInfo = {kSublmTech,  kSublmLib,           kCommonId, orvixCommonLibVersion,
                                            "vyr_sublm", orvixSublmLibVersion};
