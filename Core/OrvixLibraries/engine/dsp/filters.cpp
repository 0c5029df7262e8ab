#include "engine/dsp/filters.h"

#include "engine/dsp/section_runners.h"
#include "engine/dsp/vector_ops.h"

namespace {

size_t frameCount(int32_t n) {
    return std::max(n, 0);
}

template <template <class> class Form, size_t kCount>
void runGroup(const OrvixFilterLane* lanes, size_t n) {
    std::array<Form<float>, kCount> sections;
    std::array<const float*, kCount> in;
    std::array<float*, kCount> out;
    for (size_t k = 0; k < kCount; ++k) {
        std::copy_n(lanes[k].coeffs, sections[k].coeffs.size(), sections[k].coeffs.begin());
        std::copy_n(lanes[k].state, sections[k].state.size(), sections[k].state.begin());
        in[k] = lanes[k].in;
        out[k] = lanes[k].out;
    }
    runSideBySide(sections, in, out, n);
    for (size_t k = 0; k < kCount; ++k) {
        std::copy(sections[k].state.begin(), sections[k].state.end(), lanes[k].state);
    }
}

template <template <class> class Form>
void runLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    static constexpr std::array kGroups = {&runGroup<Form, 1>, &runGroup<Form, 2>, &runGroup<Form, 3>,
                                           &runGroup<Form, 4>};
    for (size_t first = 0; first < lanes.size(); first += kGroups.size()) {
        kGroups[std::min(lanes.size() - first, kGroups.size()) - 1](&lanes[first], frameCount(n));
    }
}

}  // namespace

void orvixFirstOrderIir(float* buf, int32_t n, const float coeffs[3], float* state) {
    FirstOrderSection<float> section{{coeffs[0], coeffs[1], coeffs[2]}, {*state}};
    runSection(section, buf, buf, frameCount(n));
    *state = section.state[0];
}

void orvixBiquad(float* buf, int32_t n, const float coeffs[5], float state[2]) {
    runInSeries<BiquadSection>(coeffs, state, 1, buf, frameCount(n));
}

void orvixBiquadCascadeKernel(float* buf, int32_t n, const float* coeffs, float* states, int32_t sections) {
    const size_t count = std::max(sections, 0);
    runInSeries<BiquadSection>(coeffs, states, count, buf, frameCount(n));
    orvixApplyGain(buf, frameCount(n), coeffs[count * kOrvixBiquadCoeffCount]);
}

void orvixBiquadLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    runLanes<BiquadSection>(lanes, n);
}

void orvixFirstOrderIirLanes(std::span<const OrvixFilterLane> lanes, int32_t n) {
    runLanes<FirstOrderSection>(lanes, n);
}
