/*
 * Runs single first-order or biquad sections whose state lives in an OrvixIirState and whose
 * coefficients stay in the caller's array. Each call builds a section from the two, has a shared
 * runner filter the block and keeps two state values for the next call. Init comes first, and
 * after a detach a section must be bound again before it processes.
 */
#include "engine/dsp/iir.h"

#include "engine/dsp/allocation.h"
#include "engine/dsp/section_runners.h"

namespace {

static_assert(sizeof(OrvixIirState) == 16);

FirstOrderDf1Section<float> asFirstOrder(const OrvixIirState& st) {
    const float* c = st.coeffs;
    // Reorders a1, b0, b1 to b0, b1, -a1. The negation turns a denominator's coefficient into a
    // factor that is added: the DC cut's -0.99966699 becomes 0.99966699.
    return {{c[1], c[2], -c[0]}, {st.s0, st.s1}};
}

BiquadSection<float> asBiquad(const OrvixIirState& st) {
    const float* c = st.coeffs;
    return {{c[2], c[3], c[4], -c[0], -c[1]}, {st.s0, st.s1}};
}

void keepState(const std::array<float, 2>& state, OrvixIirState& st) {
    st.s0 = state[0];
    st.s1 = state[1];
}

template <auto kSectionOf>
OrvixResult process(OrvixIirState* st, const float* in, float* out, uint32_t n) {
    if (st == nullptr || in == nullptr || out == nullptr) {
        return kOrvixErrArgument;
    }
    // Coefficients are read once per call, so a retune takes effect at the next block and not
    // within this one.
    auto section = kSectionOf(*st);
    runSection(section, in, out, n);
    keepState(section.state, *st);
    return kOrvixOk;
}

template <auto kSectionOf>
void processPair(OrvixIirState& first, OrvixIirState& second, const float* const* in, float* const* out, uint32_t n) {
    // Both sections are loaded before either is kept, so the two states must be different objects.
    std::array sections = {kSectionOf(first), kSectionOf(second)};
    runSideBySide(sections, {in[0], in[1]}, {out[0], out[1]}, n);
    keepState(sections[0].state, first);
    keepState(sections[1].state, second);
}

}  // namespace

uint32_t orvixIirStateSize() {
    return sizeof(OrvixIirState);
}

OrvixResult orvixIirInit(OrvixIirState* st, const float* coeffs) {
    if (st == nullptr) {
        return kOrvixErrNoMemory;
    }
    if (!orvixIsAligned(st)) {
        return kOrvixErrAlignment;
    }
    *st = {.coeffs = coeffs};
    return kOrvixOk;
}

OrvixResult orvixIirReset(OrvixIirState* st) {
    // The pointer is passed by value before init overwrites the whole state, so the binding
    // survives. A detached section stays detached.
    return st != nullptr ? orvixIirInit(st, st->coeffs) : kOrvixErrArgument;
}

OrvixResult orvixIirDetach(OrvixIirState* st) {
    if (st == nullptr) {
        return kOrvixErrArgument;
    }
    st->coeffs = nullptr;
    return kOrvixOk;
}

OrvixResult orvixDcCutProcess(OrvixIirState* st, const float* in, float* out, uint32_t n) {
    return process<asFirstOrder>(st, in, out, n);
}

OrvixResult orvixBiquadProcess(OrvixIirState* st, const float* in, float* out, uint32_t n) {
    return process<asBiquad>(st, in, out, n);
}

void orvixDcCutProcessPair(OrvixIirState* first, OrvixIirState* second, const float* const* in, float* const* out,
                           uint32_t n) {
    processPair<asFirstOrder>(*first, *second, in, out, n);
}

void orvixBiquadProcessPair(OrvixIirState* first, OrvixIirState* second, const float* const* in, float* const* out,
                            uint32_t n) {
    processPair<asBiquad>(*first, *second, in, out, n);
}
