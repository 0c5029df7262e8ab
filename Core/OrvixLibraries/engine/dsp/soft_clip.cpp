/*
 * Scales each sample by the drive and then takes away a share that grows with the magnitude of the
 * driven value. The share comes from a constant table by linear interpolation, and it depends on
 * the magnitude alone, so positive and negative samples bend alike. No state is carried between
 * samples, so a signal may be cut into blocks anywhere.
 */
#include "engine/dsp/soft_clip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kPointsPerUnit = 32.0F;
// The last point stands for magnitude 128 / 32 = 4. The table has one entry more than this index,
// so the last interval also has an upper neighbour to interpolate towards.
constexpr int32_t kLastPoint = 128;

/// The share of a sample that is taken away, by magnitude from 0 to 4.
using OrvixSoftClipTable = std::array<float, kLastPoint + 1>;
constexpr OrvixSoftClipTable kReduction = {
    0.0577280F, 0.0578960F, 0.0583997F, 0.0592385F, 0.0604113F, 0.0619165F, 0.0637522F, 0.0659160F, 0.0684051F,
    0.0712162F, 0.0743456F, 0.0777894F, 0.0815429F, 0.0856014F, 0.0899595F, 0.0946117F, 0.0995518F, 0.1047736F,
    0.1102703F, 0.1160348F, 0.1220597F, 0.1283373F, 0.1348595F, 0.1416182F, 0.1486046F, 0.1558100F, 0.1632251F,
    0.1708407F, 0.1786472F, 0.1866350F, 0.1947939F, 0.2031139F, 0.2115848F, 0.2201962F, 0.2289375F, 0.2377982F,
    0.2467675F, 0.2558348F, 0.2649891F, 0.2742198F, 0.2835160F, 0.2928670F, 0.3022619F, 0.3116900F, 0.3211408F,
    0.3306037F, 0.3400683F, 0.3495242F, 0.3589614F, 0.3683700F, 0.3777401F, 0.3870621F, 0.3963269F, 0.4055252F,
    0.4146482F, 0.4236875F, 0.4326348F, 0.4414822F, 0.4502221F, 0.4588472F, 0.4673507F, 0.4757261F, 0.4839672F,
    0.4920685F, 0.5000246F, 0.5078305F, 0.5154820F, 0.5229751F, 0.5303062F, 0.5374722F, 0.5444707F, 0.5512995F,
    0.5579569F, 0.5644419F, 0.5707537F, 0.5768922F, 0.5828577F, 0.5886510F, 0.5942733F, 0.5997264F, 0.6050125F,
    0.6101342F, 0.6150947F, 0.6198973F, 0.6245461F, 0.6290454F, 0.6333998F, 0.6376146F, 0.6416950F, 0.6456468F,
    0.6494759F, 0.6531886F, 0.6567914F, 0.6602908F, 0.6636938F, 0.6670071F, 0.6702378F, 0.6733928F, 0.6764790F,
    0.6795033F, 0.6824725F, 0.6853929F, 0.6882710F, 0.6911126F, 0.6939233F, 0.6967082F, 0.6994718F, 0.7022180F,
    0.7049501F, 0.7076706F, 0.7103810F, 0.7130819F, 0.7157729F, 0.7184523F, 0.7211174F, 0.7237638F, 0.7263857F,
    0.7289757F, 0.7315248F, 0.7340218F, 0.7364540F, 0.7388061F, 0.7410606F, 0.7431977F, 0.7451950F, 0.7470274F,
    0.7486667F, 0.7500817F, 0.7512381F};

float reductionAt(float magnitude) {
    const float position = magnitude * kPointsPerUnit;
    // Magnitude 0.05 gives position 1.6, so the share lies 0.6 of the way from entry 1 to entry 2:
    // 0.0578960 + 0.6 * 0.0005037 = 0.0581982. A NaN fails this comparison, as does an infinity,
    // so neither reaches the integer conversion, which is undefined for them.
    if (position < kLastPoint) {
        const auto point = static_cast<int32_t>(position);
        return kReduction[point] + (kReduction[point + 1] - kReduction[point]) * (position - static_cast<float>(point));
    }
    return kReduction.back();
}

}  // namespace

void orvixSoftClip(float* buf, uint32_t n, float drive) {
    std::transform(buf, buf + n, buf, [drive](float x) {
        const float driven = drive * x;
        return (1.0F - reductionAt(std::abs(driven))) * driven;
    });
}
