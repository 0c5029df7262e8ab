/*
 * Computes the float design in the caller's scratch, then turns it into words. QuantizeSections
 * writes the groups and answers where it stopped, and QuantizeInputs continues from there. Nothing
 * reaches `out` before the float design has succeeded, which is what keeps it untouched on a
 * refusal.
 */
#include "qor-orvix-util/filter_design/sublume.h"

#include <new>

#include "qor-orvix-util/filter_design/fixed_point.h"
#include "qor-orvix-util/filter_design/sublume_sections.h"

namespace {

// One integer bit, the sign: 0.5 becomes 2^30, and a full level of 1.0 saturates to 2^31 - 1.
constexpr int32_t kLevelShift = 1;
// Leaves 22 fraction bits, for ratios below 512: 5.0 becomes 5 * 2^22 = 20971520.
constexpr int32_t kRatioShift = 10;

int32_t* QuantizeSections(const SublumeFloatDesign& design, int32_t* out) {
    // The order here is the order of the words. Five groups of 4 words and six of 6 make 56, and
    // the seven inputs bring that to kSublumeWords.
    const std::span<const float> groups[] = {design.bandAFirstOrder,
                                             design.bandA,
                                             design.bandDFirstOrder,
                                             design.bandB,
                                             design.bandCFirstOrder,
                                             design.bandC,
                                             design.unused,
                                             design.bandD,
                                             design.boost1,
                                             design.boost2,
                                             design.shelf};
    for (const std::span<const float> group : groups) {
        out = QuantizeGroup(group, out);
    }
    return out;
}

void QuantizeInputs(const SublumeFloatDesign& design, int32_t* out) {
    const int32_t words[] = {
        TruncateSaturated<int32_t>(design.speakerSize),    QuantizeFixed32(design.bassLevel, kLevelShift),
        QuantizeFixed32(design.hpRatio, kLevelShift),      QuantizeFixed32(design.extendedBass, kLevelShift),
        QuantizeFixed32(design.lowPassRatio, kRatioShift), TruncateSaturated<int32_t>(design.lowPassHz),
        TruncateSaturated<int32_t>(design.highPassHz)};
    std::copy(std::begin(words), std::end(words), out);
}

}  // namespace

int32_t DesignSublumeFilters(int32_t speakerSize, float bassLevel, float hpRatio, float extendedBass,
                             uint32_t sampleRate, int32_t* out, float lowPassRatio, float lowPassHz, float highPassHz,
                             float boostFactor, float /*reserved*/, void* scratch) {
    // The braces zero the whole struct. `unused` depends on it: its group comes out as shift 0 and
    // three zero words.
    auto* design = new (filter_design::AlignScratch(scratch)) SublumeFloatDesign{};
    const SublumeInputs inputs = {speakerSize,  bassLevel, hpRatio,    extendedBass, sampleRate,
                                  lowPassRatio, lowPassHz, highPassHz, boostFactor};
    if (ComputeSublumeFilterParams(inputs, *design) != kDesignOk) {
        return kDesignRefused;
    }
    QuantizeInputs(*design, QuantizeSections(*design, out));
    return kDesignOk;
}
