/*
 * Instantiates the float and conversion kernels for single floats.
 */
#include "engine/ambi/math/conversions.h"
#include "engine/ambi/math/kernels.h"

namespace {

struct PortableShorts : SingleShorts {
    // The cast drops the fraction, so halves round away from zero: -2.5 - 0.5 gives -3.
    static void narrow(float value, short* to) { *to = static_cast<short>(value < 0 ? value - 0.5F : value + 0.5F); }
};

}  // namespace

constinit const AmbiFloatKernels kAmbiPortableKernels = floatKernels<float>();
constinit const AmbiConversionKernels kAmbiPortableConversions = conversionKernels<float, PortableShorts>();
