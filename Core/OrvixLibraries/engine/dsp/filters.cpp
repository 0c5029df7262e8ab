/*
 * Runs first-order and biquad sections over blocks: coefficients and state are copied from the
 * caller's arrays into local sections, a shared runner filters the samples, and the state is
 * written back. A filter can run alone, in a cascade that is taken a group at a time, or as one of
 * up to four lanes side by side. Nothing else survives a call, so the blocks of a signal must come
 * in order with the same state array.
 */
#include "engine/dsp/filters.h"

#include "engine/dsp/section_runners.h"
#include "engine/dsp/vector_ops.h"

namespace {

size_t frameCount(int32_t n) {
    // Without the clamp a negative count would turn into a huge size_t.
    return std::max(n, 0);
}

template <class Section>
Section loadSection(const float* coeffs, const float* state) {
    Section section;
    std::copy_n(coeffs, section.coeffs.size(), section.coeffs.begin());
    std::copy_n(state, section.state.size(), section.state.begin());
    return section;
}

template <class Section>
void storeState(const Section& section, float* state) {
    std::copy(section.state.begin(), section.state.end(), state);
}

template <class Section>
void runAlone(float* buf, int32_t n, const float* coeffs, float* state) {
    auto section = loadSection<Section>(coeffs, state);
    runSection(section, buf, buf, frameCount(n));
    storeState(section, state);
}

template <template <class> class Form, size_t kCount>
void runGroup(const OrvixFilterLane* lanes, size_t n) {
    std::array<Form<float>, kCount> sections;
    std::array<const float*, kCount> in;
    std::array<float*, kCount> out;
    for (size_t k = 0; k < kCount; ++k) {
        sections[k] = loadSection<Form<float>>(lanes[k].coeffs, lanes[k].state);
        in[k] = lanes[k].in;
        out[k] = lanes[k].out;
    }
    runSideBySide(sections, in, out, n);
    // States are stored only after the whole group has run, so two lanes must not share one: the
    // later store would win.
    for (size_t k = 0; k < kCount; ++k) {
        storeState(sections[k], lanes[k].state);
    }
}

template <template <class> class Form>
void runLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    static constexpr std::array kGroups = {&runGroup<Form, 1>, &runGroup<Form, 2>, &runGroup<Form, 3>,
                                           &runGroup<Form, 4>};
    for (size_t first = 0; first < lanes.size(); first += kGroups.size()) {
        // Six lanes run as a group of four and then a group of two, from kGroups[3] and
        // kGroups[1]. An empty set never enters the loop, so the index cannot fall below 0.
        kGroups[std::min(lanes.size() - first, kGroups.size()) - 1](&lanes[first], frameCount(n));
    }
}

}  // namespace

void orvixFirstOrderIir(float* buf, int32_t n, const float coeffs[3], float* state) {
    runAlone<FirstOrderSection<float>>(buf, n, coeffs, state);
}

void orvixBiquad(float* buf, int32_t n, const float coeffs[5], float state[2]) {
    runAlone<BiquadSection<float>>(buf, n, coeffs, state);
}

void orvixBiquadCascadeKernel(float* buf, int32_t n, const float* coeffs, float* states, int32_t sections) {
    std::array<BiquadSection<float>, kMaxSectionsInSeries> group;
    for (size_t left = std::max(sections, 0); left > 0;) {
        const size_t count = std::min(left, group.size());
        for (size_t k = 0; k < count; ++k) {
            group[k] = loadSection<BiquadSection<float>>(coeffs + k * kOrvixBiquadCoeffCount,
                                                         states + k * kOrvixBiquadStateCount);
        }
        runInSeries(group.data(), count, buf, frameCount(n));
        for (size_t k = 0; k < count; ++k) {
            storeState(group[k], states + k * kOrvixBiquadStateCount);
        }
        coeffs += count * kOrvixBiquadCoeffCount;
        states += count * kOrvixBiquadStateCount;
        left -= count;
    }
    // coeffs has moved past the last section by now and points at the gain, element 15 for three
    // sections. It is read even when there are no sections, so the array holds at least that one
    // value.
    orvixApplyGain(buf, frameCount(n), *coeffs);
}

void orvixBiquadLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    runLanes<BiquadSection>(lanes, n);
}

void orvixFirstOrderIirLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    runLanes<FirstOrderSection>(lanes, n);
}
