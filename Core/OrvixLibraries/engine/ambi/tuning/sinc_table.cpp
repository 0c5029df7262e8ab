/*
 * Builds and reads the table behind band-limited interpolation: a Kaiser window, the sinc
 * multiplied by it, and the steps between neighbouring points. Sizing and building share one
 * layout routine, so a caller asks for the size, provides that much memory and then builds. The
 * arrays live in the caller's memory, which must outlast the table. A lookup reads only the sinc
 * and its steps.
 */
#include "engine/ambi/tuning/sinc_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/ambi/math/memory.h"

namespace {

constexpr double kBesselBreak = 3.75;

// Highest power first.
constexpr double kBesselBelowBreak[] = {0.0045813, 0.0360768, 0.2659732, 1.2067492, 3.0899424, 3.5156229, 1.0};
constexpr double kBesselAboveBreak[] = {0.00392377,  -0.01647633, 0.02635537, -0.02057706, 0.00916281,
                                        -0.00157565, 0.00225319,  0.01328592, 0.39894228};

double polynomial(std::span<const double> coefficients, double x) {
    double sum = 0;
    for (const double coefficient : coefficients) {
        sum = sum * x + coefficient;
    }
    return sum;
}

/// Takes over the parameters and places the arrays.
QorAmbiResult layOut(AmbiSincTable& table, const AmbiSincParams& params, AmbiArena& arena) {
    // Multiplied in 64 bits, so that a product too large for the 32-bit length is caught and does
    // not wrap.
    const uint64_t points = uint64_t{params.zeroCrossings} * params.resolution;
    if (points == 0 || points > UINT32_MAX) {
        return kAmbiBadCount;
    }
    // An even count gains a point: 16 crossings of 512 points give 8193. With an odd length the
    // half window starts exactly on its peak.
    table = {params.zeroCrossings, params.resolution, params.beta, static_cast<uint32_t>(points | 1)};
    for (double** array : {&table.window, &table.sinc, &table.delta}) {
        *array = arena.take<double>(table.length);
    }
    return kAmbiOk;
}

}  // namespace

double ambiBesselI0(double x) {
    const double magnitude = std::abs(x);
    const double t = magnitude / kBesselBreak;
    if (t < 1) {
        return polynomial(kBesselBelowBreak, t * t);
    }
    // This series leaves out the growth exp(x) / sqrt(x), which is multiplied back here. For x =
    // 7.5, t is 2 and the polynomial is taken at 0.5.
    return polynomial(kBesselAboveBreak, 1 / t) * std::exp(magnitude) / std::sqrt(magnitude);
}

void ambiKaiserWindow(double beta, double* out, uint32_t length, bool half) {
    const double last = length - 1.0;
    const auto positionOf = [&](double i) {
        if (length == 1) {
            return 0.0;
        }
        if (!half) {
            return 2 * i / last - 1;
        }
        // With an odd length the first point is the centre. With an even one the centre falls
        // between two points: 4 points lie at 1/7, 3/7, 5/7 and 1.
        return length % 2 != 0 ? i / last : (2 * i + 1) / (2 * last + 1);
    };
    const double centre = ambiBesselI0(beta);
    for (uint32_t i = 0; i < length; ++i) {
        const double u = positionOf(i);
        out[i] = ambiBesselI0(beta * std::sqrt(1 - u * u)) / centre;
    }
}

QorAmbiResult ambiSincTableGetSize(const AmbiSincParams* params, uint64_t* size) {
    if (params == nullptr || size == nullptr) {
        return kAmbiNullPointer;
    }
    AmbiSincTable table;
    AmbiArena arena;
    AMBI_RETURN_IF_FAILED(layOut(table, *params, arena));
    *size = arena.used();
    return kAmbiOk;
}

QorAmbiResult ambiSincTableBuild(AmbiSincTable* table, const AmbiSincParams* params, void* memory) {
    if (table == nullptr || params == nullptr) {
        return kAmbiNullPointer;
    }
    AmbiSincTable built;
    AmbiArena arena(memory);
    AMBI_RETURN_IF_FAILED(layOut(built, *params, arena));
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));

    ambiKaiserWindow(built.beta, built.window, built.length, true);
    // The formula in the loop would be 0 / 0 here, and the window is 1.
    built.sinc[0] = 1;
    for (uint32_t i = 1; i < built.length; ++i) {
        const double angle = std::numbers::pi * i / built.resolution;
        built.sinc[i] = std::sin(angle) / angle * built.window[i];
        built.delta[i - 1] = built.sinc[i] - built.sinc[i - 1];
    }
    built.delta[built.length - 1] = -built.sinc[built.length - 1];  // Down to zero one step past the end.
    *table = built;
    return kAmbiOk;
}

void ambiSincTableCopy(AmbiSincTable* table, const AmbiSincTable& source, void* memory) {
    AmbiArena arena(memory);
    *table = source;
    for (double** array : {&table->window, &table->sinc, &table->delta}) {
        auto* own = arena.take<double>(source.length);
        // The pointer still leads to the source's array, so it is read before it is replaced.
        std::copy_n(*array, source.length, own);
        *array = own;
    }
}

double ambiSincLookup(const AmbiSincTable* table, double x) {
    const double position = std::abs(x) * table->resolution;
    // Negated so that a NaN also gives 0 and never reaches the cast.
    if (!(position < table->length)) {
        return 0;
    }
    const auto point = static_cast<uint32_t>(position);
    // At resolution 512, x = -0.001 gives position 0.512: point 0 plus 0.512 of its step.
    return table->sinc[point] + (position - point) * table->delta[point];
}
