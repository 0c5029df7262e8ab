#include "engine/ambi/tuning/sections.h"

#include <cmath>

namespace {

/// The stability triangle, with its edges. A NaN lies outside it.
bool hasBoundedPoles(const AmbiBiquad& biquad) {
    return biquad.a2 <= 1 && std::abs(biquad.a1) <= 1.0 + biquad.a2;
}

}  // namespace

QorAmbiResult ambiLoadSections(const AmbiSection* sections, size_t count, AmbiBiquad* biquads) {
    for (size_t i = 0; i < count; ++i) {
        const AmbiSection& s = sections[i];
        ambiBiquadSet(&biquads[i], s.a0, s.a1, s.a2, s.b0, s.b1, s.b2);
        if (s.a0 == 0 || !hasBoundedPoles(biquads[i])) {
            return kAmbiBadSection;
        }
    }
    return kAmbiOk;
}
