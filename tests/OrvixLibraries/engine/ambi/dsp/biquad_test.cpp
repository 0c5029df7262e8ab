/*
 * Checks the biquad filter against the frequency response worked out from its coefficients, and
 * against itself run in other ways. Two runs that should agree are compared sample for sample, so
 * state must carry over between calls and start from zero after a reset.
 */
#include "engine/ambi/dsp/biquad.h"

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

AmbiBiquad BiquadOf(const AmbiSection& s) {
    AmbiBiquad biquad;
    ambiBiquadSet(&biquad, s.a0, s.a1, s.a2, s.b0, s.b1, s.b2);
    return biquad;
}

TEST(Biquad, HasTheResponseOfItsCoefficientsAndStoresOrAddsIt) {
    AmbiBiquad biquad = BiquadOf(kResonantSection);
    EXPECT_EQ(biquad.a0, kResonantSection.a0);
    const Signal impulse = Impulse(256);
    Signal response = impulse;
    // The uneven split after 3 samples shows that the filter's state carries over from call to
    // call.
    ambiBiquadProcess(&biquad, 3, response.data());
    ambiBiquadProcess(&biquad, 253, &response[3]);
    for (const double hz : {0, 1000, 5000, 24000}) {
        EXPECT_LT(std::abs(Response(response, hz, 48000) - Response(kResonantSection, hz, 48000)), 1e-5) << hz;
    }

    // NaN would survive an add, so the first pass has to store; the second then adds the other
    // half of the response.
    Signal output(256, NAN);
    for (const uint8_t add : {0, 1}) {
        ambiBiquadReset(&biquad);
        ambiBiquadProcessTo(&biquad, 256, impulse.data(), output.data(), add, 0.5F);
    }
    EXPECT_EQ(output, response);

    // A freshly initialised section passes its input through unchanged.
    ambiBiquadProcess(ambiBiquadInit(&biquad), 256, output.data());
    EXPECT_EQ(output, response);
}

TEST(Biquad, StereoChainsGiveTheSamplesOfSingleSections) {
    for (size_t count = 0; count <= 9; ++count) {
        Stereo together{Noise(100, 1, 1), Noise(100, 1, 2)};
        Stereo alone = together;
        std::vector<AmbiBiquad> chains[2];
        for (size_t side = 0; side < 2; ++side) {
            for (size_t k = 0; k < count; ++k) {
                // The seed differs for each side and section, so swapped chains show.
                const Signal c = Noise(5, 0.4, static_cast<uint32_t>(1 + 2 * k + side));
                AmbiBiquad biquad = BiquadOf({1 + c[0], c[1], c[2], 1, c[3], c[4]});
                chains[side].push_back(biquad);
                ambiBiquadProcess(&biquad, 100, alone[side].data());
            }
        }
        for (const size_t start : {0, 50}) {
            ambiBiquadProcessStereo(chains[0].data(), chains[1].data(), count, 50, &together[0][start],
                                    &together[1][start]);
        }
        EXPECT_EQ(together, alone) << count;
    }
}

}  // namespace
}  // namespace test
