// The Sublume filters in floating point, before they are quantised.
#pragma once

#include "qor-orvix-util/filter_design/design_common.h"

struct SublumeInputs {
    int32_t speakerSize;  ///< The lowest frequency that the speaker plays, in Hz.
    float bassLevel;
    float hpRatio;  ///< Corner of band B, as a fraction of the effective speaker size.
    float extendedBass;
    uint32_t sampleRate;
    float lowPassRatio;  ///< Corner of band A, as a multiple of the speaker size.
    float lowPassHz;     ///< Corner of band C.
    float highPassHz;    ///< Corner of band D.
    float boostFactor;
};

/// The sections in the order of their words, then the inputs that travel with them.
struct SublumeFloatDesign {
    FloatFirstOrderSection bandAFirstOrder;
    FloatSection bandA;
    FloatFirstOrderSection bandDFirstOrder;
    FloatSection bandB;
    FloatFirstOrderSection bandCFirstOrder;
    FloatSection bandC;
    FloatFirstOrderSection unused;  ///< Never written: its words are 0.
    FloatSection bandD;
    FloatSection boost1;
    FloatSection boost2;
    FloatFirstOrderSection shelf;
    float speakerSize;
    float bassLevel;
    float hpRatio;
    float extendedBass;
    float lowPassRatio;
    float lowPassHz;
    float highPassHz;
};
static_assert(sizeof(SublumeFloatDesign) == 52 * sizeof(float));

/// The low-passes of bands A and C and the high-passes of bands B and D.
void DesignSublumeBandFilters(const SublumeInputs& inputs, SublumeFloatDesign& design);

/// The two resonances that lift the bass around the speaker size; both flat at level 0.
void DesignSublumeBoostSections(const SublumeInputs& inputs, SublumeFloatDesign& design);

/// Checks the inputs and fills the whole design. Answers kDesignOk, or kDesignRefused with nothing written.
int32_t ComputeSublumeFilterParams(const SublumeInputs& inputs, SublumeFloatDesign& design);
