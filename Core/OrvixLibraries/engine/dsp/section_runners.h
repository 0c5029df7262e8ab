// Ways to run the sections of sections.h over a block. A recursion is bound by the latency of its feedback, not by
// its operation count, so sections that advance together cost about as much as one. Each runner gives the bits of
// the plain loop, and settles its sections at the end.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "engine/dsp/sections.h"

namespace section_detail {

template <class Section>
void filter(Section& section, const float* in, float* out, size_t n) {
    Section local = section;  // Stores to `out` cannot alias a local, so it stays in registers.
    for (size_t i = 0; i < n; ++i) {
        out[i] = local.step(in[i]);
    }
    section = local;
}

template <template <class> class Form>
void loadLane(Form<Float4>& wide, size_t lane, const Form<float>& section) {
    for (size_t i = 0; i < section.coeffs.size(); ++i) {
        wide.coeffs[i][lane] = section.coeffs[i];
    }
    for (size_t i = 0; i < section.state.size(); ++i) {
        wide.state[i][lane] = section.state[i];
    }
}

template <template <class> class Form>
void storeLane(const Form<Float4>& wide, size_t lane, Form<float>& section) {
    for (size_t i = 0; i < section.state.size(); ++i) {
        section.state[i] = wide.state[i][lane];
    }
}

/// The steady part of a skewed cascade: in each step section k takes the sample that section k - 1 finished in the
/// step before. Section k sits in lane k / kVectors of vector k % kVectors, so a step shifts only one vector.
/// Before and after, the last sample that a section finished lies in the buffer.
template <template <class> class Form, size_t kCount>
void runSkewed(Form<float>* sections, float* buf, size_t n) {
    constexpr size_t kVectors = (kCount + kFloat4Lanes - 1) / kFloat4Lanes;
    constexpr size_t kLast = kCount - 1;
    std::array<Form<Float4>, kVectors> loaded{};
    std::array<Float4, kVectors> outputs{};
    for (size_t k = 0; k < kCount; ++k) {
        loadLane(loaded[k % kVectors], k / kVectors, sections[k]);
        outputs[k % kVectors][k / kVectors] = k < kLast ? buf[kLast - 1 - k] : 0.0F;
    }

    auto wide = loaded;  // Copies that are never indexed by lane stay in registers.
    auto y = outputs;
    for (size_t i = kLast; i < n; ++i) {
        Float4 entering = __builtin_shufflevector(y.back(), y.back(), 0, 0, 1, 2);
        entering[0] = buf[i];
        for (size_t v = kVectors - 1; v > 0; --v) {
            y[v] = wide[v].step(y[v - 1]);
        }
        y[0] = wide[0].step(entering);
        buf[i - kLast] = y[kLast % kVectors][kLast / kVectors];
    }
    loaded = wide;
    outputs = y;

    for (size_t k = 0; k < kCount; ++k) {
        storeLane(loaded[k % kVectors], k / kVectors, sections[k]);
        buf[n - 1 - k] = outputs[k % kVectors][k / kVectors];
    }
}

template <template <class> class Form, size_t... kIndex>
constexpr auto skewedKernels(std::index_sequence<kIndex...> /*counts*/) {
    return std::array{&runSkewed<Form, kIndex + 1>...};
}

}  // namespace section_detail

/// One section; `in` may be `out`.
template <class Section>
void runSection(Section& section, const float* in, float* out, size_t n) {
    section_detail::filter(section, in, out, n);
    settleSection(section);
}

/// Up to four unrelated sections, each on its own signal. All inputs of a frame are read before its outputs are
/// written, so sections may share an input and any output may be any input.
template <template <class> class Form, size_t kCount>
void runSideBySide(std::array<Form<float>, kCount>& sections, std::array<const float*, kCount> in,
                   std::array<float*, kCount> out, size_t n) {
    static_assert(kCount >= 1 && kCount <= kFloat4Lanes);
    Form<Float4> loaded{};
    for (size_t k = 0; k < kCount; ++k) {
        section_detail::loadLane(loaded, k, sections[k]);
    }
    auto wide = loaded;
    for (size_t i = 0; i < n; ++i) {
        const auto input = [&](size_t k) { return k < kCount ? in[k][i] : 0.0F; };
        const Float4 y = wide.step(Float4{input(0), input(1), input(2), input(3)});
        for (size_t k = 0; k < kCount; ++k) {
            out[k][i] = y[k];
        }
    }
    loaded = wide;
    for (size_t k = 0; k < kCount; ++k) {
        section_detail::storeLane(loaded, k, sections[k]);
        settleSection(sections[k]);
    }
}

inline constexpr size_t kMaxSectionsInSeries = 3 * kFloat4Lanes;

/// Up to kMaxSectionsInSeries sections in series, in place.
template <template <class> class Form>
void runInSeries(Form<float>* sections, size_t count, float* buf, size_t n) {
    static constexpr auto kKernels =
        section_detail::skewedKernels<Form>(std::make_index_sequence<kMaxSectionsInSeries>());

    // Plain loops give each section a head start of one sample on the next, and let them catch up afterwards.
    const bool skewed = count > 1 && n >= count;
    if (skewed) {
        for (size_t k = 0; k < count; ++k) {
            section_detail::filter(sections[k], buf, buf, count - 1 - k);
        }
        kKernels[count - 1](sections, buf, n);
    }
    for (size_t k = 0; k < count; ++k) {
        const size_t done = skewed ? n - k : 0;
        runSection(sections[k], buf + done, buf + done, n - done);
    }
}
