#include "engine/instance/sample_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/dsp/result_check.h"

namespace {

constexpr uint32_t kFormats = kOrvixFormatInt16 + 1;

template <uint32_t Format>
using Sample = std::conditional_t<Format == kOrvixFormatFloat, float,
                                  std::conditional_t<Format == kOrvixFormatInt16, int16_t, int32_t>>;

/// Significant bits of an integer format.
constexpr int bitsOf(uint32_t format) {
    return format == kOrvixFormatInt32 ? 32 : (format == kOrvixFormatInt24In32 ? 24 : 16);
}

constexpr int64_t fullScaleOf(uint32_t format) {
    return int64_t{1} << (bitsOf(format) - 1);
}

template <typename T>
T saturate(T value, uint32_t format) {
    return std::clamp(value, static_cast<T>(-fullScaleOf(format)), static_cast<T>(fullScaleOf(format) - 1));
}

template <uint32_t To>
Sample<To> floatToInteger(float x) {
    double scaled = std::isnan(x) ? 0.0 : x * static_cast<double>(fullScaleOf(To));
    if constexpr (To == kOrvixFormatInt16) {
        scaled += std::copysign(0.5, scaled);
    }
    return static_cast<Sample<To>>(saturate(scaled, To));
}

template <uint32_t From, uint32_t To>
Sample<To> integerToInteger(int32_t x) {
    constexpr int kGainedBits = bitsOf(To) - bitsOf(From);
    if constexpr (kGainedBits < 0) {
        return static_cast<Sample<To>>(saturate(((x >> (-kGainedBits - 1)) + 1) >> 1, To));
    } else if constexpr (kGainedBits > 0) {
        // A sample beyond its own format is cut only where it would leave the 32-bit word.
        return saturate(x, To == kOrvixFormatInt32 ? From : To) << kGainedBits;
    } else {
        return static_cast<Sample<To>>(x);
    }
}

template <uint32_t From, uint32_t To>
Sample<To> convertSample(Sample<From> x) {
    if constexpr (From == To) {
        return x;
    } else if constexpr (From == kOrvixFormatFloat) {
        return floatToInteger<To>(x);
    } else if constexpr (To == kOrvixFormatFloat) {
        return static_cast<float>(x * (1.0 / fullScaleOf(From)));
    } else {
        return integerToInteger<From, To>(x);
    }
}

template <uint32_t From, uint32_t To>
void convertChannel(void*& src, ptrdiff_t srcStride, void*& dst, ptrdiff_t dstStride, ptrdiff_t frames) {
    auto* from = static_cast<Sample<From>*>(src);
    auto* to = static_cast<Sample<To>*>(dst);
    if (From == To && srcStride == 1 && dstStride == 1) {
        std::memmove(to, from, frames * sizeof(*to));
    } else {
        for (ptrdiff_t i = 0; i < frames; ++i) {
            to[i * dstStride] = convertSample<From, To>(from[i * srcStride]);
        }
    }
    src = from + frames * srcStride;
    dst = to + frames * dstStride;
}

template <uint32_t... Pair>
constexpr auto makeConverters(std::integer_sequence<uint32_t, Pair...> /*pairs*/) {
    return std::array{&convertChannel<Pair / kFormats, Pair % kFormats>...};
}

/// Indexed by source format * kFormats + destination format.
constexpr auto kConverters = makeConverters(std::make_integer_sequence<uint32_t, kFormats * kFormats>());

}  // namespace

OrvixResult orvixCheckSamples(void* const* channels, uint32_t format, int32_t channelCount) {
    if (format >= kFormats) {
        return kOrvixErrSampleFormat;
    }
    void* const* end = channels + std::max(channelCount, 0);
    return std::find(channels, end, nullptr) == end ? kOrvixOk : kOrvixErrArgument;
}

OrvixResult orvixConvertSamples(void** src, int32_t srcStride, uint32_t srcFormat, void** dst, int32_t dstStride,
                                uint32_t dstFormat, int32_t channels, int32_t frames) {
    if (srcFormat >= kFormats || dstFormat >= kFormats) {
        return kOrvixErrSampleFormat;
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (src[channel] == nullptr || dst[channel] == nullptr) {
            return kOrvixErrArgument;
        }
        kConverters[srcFormat * kFormats + dstFormat](src[channel], srcStride, dst[channel], dstStride,
                                                      std::max(frames, 0));
    }
    return kOrvixOk;
}
