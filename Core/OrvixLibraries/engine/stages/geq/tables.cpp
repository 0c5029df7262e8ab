/*
 * Supplies the filter shapes for each rate and band count, and the matrix that makes the summed
 * curve meet the wanted levels. On the first lookup, overlapOf measures how far each section
 * reaches into the used bands, invert turns that round, and buildTables stores the result as
 * `compensation`. geqDesignSection builds the filters both for this measurement and for geqDesign,
 * so the matrix fits the filters that are heard.
 */
#include "engine/stages/geq/tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Peaking bands of about 1.41 octaves (ten bands) or 2.43 octaves (five), the top one narrower; then the low and the
// high shelf.
constexpr GeqSectionShape kTenBands32k[] = {
    {0.99998116F, 3.1292597e-3F}, {0.99992472F, 6.2585287e-3F},
    {0.99969882F, 1.2517132e-2F}, {0.99879545F, 2.5034858e-2F},
    {0.99518472F, 5.0074484e-2F}, {0.98078525F, 0.10018738F},
    {0.9238795F, 0.20069134F},    {0.70710677F, 0.40424451F},
    {1e-16F, 0.8482362F},         {-1.0F, 0.0F},
    {0.99999154F, 2.9105158e-3F}, {-0.67725873F, 0.5202502F},
};
constexpr GeqSectionShape kTenBands44k[] = {
    {0.99999011F, 2.2706641e-3F}, {0.99996036F, 4.5413319e-3F}, {0.99984139F, 9.0826917e-3F},
    {0.99936569F, 1.8165611e-2F}, {0.99746364F, 3.6333043e-2F}, {0.98986745F, 7.2680689e-2F},
    {0.95967525F, 0.14548008F},   {0.8419531F, 0.29197177F},    {0.41777F, 0.59452647F},
    {-0.65093648F, 0.85932201F},  {0.99999553F, 2.1119416e-3F}, {-0.91645533F, 0.28293955F},
};
// Each pair is the cosine of the centre's angle and the alpha of the bandwidth. The 8 kHz band is
// a sixth of a turn at 48 kHz, which gives 0.5, and the 16 kHz band a third, which gives -0.5.
// Changing a shape also changes the matrix, which is computed from these values.
constexpr GeqSectionShape kTenBands48k[] = {
    {0.99999166F, 2.0861726e-3F}, {0.99996656F, 4.172348e-3F},  {0.99986613F, 8.3447183e-3F},
    {0.99946457F, 1.6689612e-2F}, {0.99785894F, 3.3380635e-2F}, {0.99144489F, 6.6772588e-2F},
    {0.96592581F, 0.13363694F},   {0.86602539F, 0.26804805F},   {0.5F, 0.54384136F},
    {-0.5F, 0.84938359F},         {0.99999624F, 1.9403468e-3F}, {-0.83837944F, 0.38543478F},
};
constexpr GeqSectionShape kFiveBands32k[] = {
    {0.99980724F, 1.8579122e-2F}, {0.99807298F, 5.8760006e-2F}, {0.98078525F, 0.18606079F}, {0.81334805F, 0.59680289F},
    {-0.38268343F, 1.1362778F},   {0.99994516F, 7.4067563e-3F}, {-0.8506701F, 0.37172598F},
};
constexpr GeqSectionShape kFiveBands44k[] = {
    {0.99989849F, 1.3481356e-2F}, {0.99898523F, 4.2634707e-2F}, {0.98986745F, 0.13491613F},  {0.90020835F, 0.42972332F},
    {0.14551921F, 1.0454687F},    {0.99997109F, 5.3745634e-3F}, {-0.55419868F, 0.58858466F},
};
constexpr GeqSectionShape kFiveBands48k[] = {
    {0.99991435F, 1.2385981e-2F}, {0.99914336F, 3.9170168e-2F}, {0.99144489F, 0.12393929F},  {0.9155426F, 0.39430195F},
    {0.25881904F, 1.0292573F},    {0.99997562F, 4.9378877e-3F}, {-0.44134143F, 0.63451469F},
};

/// Makes the shelves gentler than their tabled alpha, that of a Butterworth slope, would.
constexpr double kShelfAlphaScale = std::numbers::sqrt2;

// `sweepLength` is the fade of one entry in samples. At 48 kHz, ten bands have 13 entries and take
// 13 * 369 = 4797 samples, about 100 ms. `topBand` is the index of the last band in use.
struct Family {
    uint32_t rate;
    std::span<const GeqSectionShape> shapes;
    int32_t sweepLength;
    size_t topBand;
};

constexpr Family kFamilies[] = {
    {32000, kTenBands32k, 246, 8},  // The 16 kHz band lies on the Nyquist frequency.
    {44100, kTenBands44k, 339, 9},  {48000, kTenBands48k, 369, 9},  {32000, kFiveBands32k, 266, 4},
    {44100, kFiveBands44k, 367, 4}, {48000, kFiveBands48k, 400, 4},
};

using Matrix = std::array<std::array<double, kGeqMaxSections>, kGeqMaxSections>;

Matrix identity() {
    Matrix matrix{};
    for (size_t i = 0; i < matrix.size(); ++i) {
        matrix[i][i] = 1.0;
    }
    return matrix;
}

/// Gauss-Jordan elimination. A band's own section dominates its row, so no pivot is small.
Matrix invert(Matrix matrix) {
    Matrix inverse = identity();
    for (size_t pivot = 0; pivot < matrix.size(); ++pivot) {
        const double scale = 1.0 / matrix[pivot][pivot];
        for (size_t column = 0; column < matrix.size(); ++column) {
            matrix[pivot][column] *= scale;
            inverse[pivot][column] *= scale;
        }
        for (size_t row = 0; row < matrix.size(); ++row) {
            // Read before the inner loop, which sets this very element to zero. The pivot row gets
            // 0, so it is not subtracted from itself.
            const double factor = row == pivot ? 0.0 : matrix[row][pivot];
            for (size_t column = 0; column < matrix.size(); ++column) {
                matrix[row][column] -= factor * matrix[pivot][column];
                inverse[row][column] -= factor * inverse[pivot][column];
            }
        }
    }
    return inverse;
}

/// Entry [i][j] is the share of section j's gain, in dB, that shows at the centre of band i.
Matrix overlapOf(const Family& family) {
    constexpr double kProbeDb = 12.0;
    // Rows that the loop does not fill stay as in the identity: the shelves, a band above
    // `topBand` and the unused rows of the five-band EQ. A shelf thus gets exactly its wanted
    // difference, and the matrix stays invertible.
    Matrix overlap = identity();
    for (size_t section = 0; section < family.shapes.size(); ++section) {
        const OrvixBiquadDesign probe = geqDesignSection(family.shapes, section, kProbeDb);
        for (size_t band = 0; band <= family.topBand; ++band) {
            // Dividing by the probe's gain treats the curve in dB as proportional to the gain,
            // which is an approximation away from 12 dB.
            overlap[band][section] = orvixResponseDb(probe, family.shapes[band].cosW0) / kProbeDb;
        }
    }
    return overlap;
}

GeqRateTables buildTables(const Family& family) {
    GeqRateTables tables{family.rate, family.shapes, family.sweepLength, family.topBand, {}};
    // Suppose two bands each leaked a quarter of their gain into the other. To get 6 dB and 0 dB,
    // the inverse asks for 6.4 and -1.6: 6.4 - 0.4 = 6 and -1.6 + 1.6 = 0. The work is done in
    // double and narrowed to float by the copy.
    const Matrix inverse = invert(overlapOf(family));
    for (size_t row = 0; row < inverse.size(); ++row) {
        std::copy(inverse[row].begin(), inverse[row].end(), tables.compensation[row].begin());
    }
    return tables;
}

}  // namespace

const GeqRateTables* geqFindRateTables(size_t bands, uint32_t rate) {
    // Built once, for all six families, by the first call, which therefore costs far more than
    // later ones. The array lives as long as the program, so instances may keep pointers into it.
    static const auto kTables = [] {
        std::array<GeqRateTables, std::size(kFamilies)> tables;
        std::transform(std::begin(kFamilies), std::end(kFamilies), tables.begin(), buildTables);
        return tables;
    }();
    const auto* found = std::find_if(kTables.begin(), kTables.end(), [=](const GeqRateTables& tables) {
        // The number of shapes tells the variants apart: 12 for ten bands, 7 for five.
        return tables.rate == rate && tables.shapes.size() == bands + kGeqShelves;
    });
    return found != kTables.end() ? found : nullptr;
}

OrvixBiquadDesign geqDesignSection(std::span<const GeqSectionShape> shapes, size_t section, double gainDb) {
    const auto [cosW0, alpha] = shapes[section];
    if (alpha == 0.0F) {
        // Without a bandwidth the poles would lie on the unit circle, where rounding errors grow for ever.
        return kOrvixFlatBiquad;
    }
    // The order of a shape table matters: the bands, then the low shelf, then the high shelf in
    // the last place.
    if (section == shapes.size() - 1) {
        return orvixDesignHighShelf(cosW0, kShelfAlphaScale * alpha, gainDb);
    }
    if (section == shapes.size() - kGeqShelves) {
        return orvixDesignLowShelf(cosW0, kShelfAlphaScale * alpha, gainDb);
    }
    return orvixDesignPeak(cosW0, alpha, gainDb);
}
