// The two equalisers against their own sections in a plain loop.
#include "cases.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq/state.h"
#include "harness.h"
#include "plain_loop.h"
#include "support/signals.h"

namespace bench {
namespace {

// The engine's filters may take at most 40% of the plain loop's time.
constexpr double kTarget = 0.4;

/// Both sides start from rest and filter the same blocks, so they must end with the same bits.
template <typename Filter>
void CompareWithLoop(const std::string& name, Filter filter, PlainLoop loop, float gainAhead) {
    const test::Signal input = test::Noise(kOrvixBlockFrames, 0.1);
    test::Signal ours(input.size());
    test::Signal plain(input.size());
    const Times times = Compare(
        {.count = 500, .calls = 4},
        [&] {
            // The filter works in place, so each call starts from a fresh copy. The reference
            // writes a fresh block too, so both sides pay for one pass over the input.
            ours = input;
            filter(ours.data());
        },
        [&] {
            std::transform(input.begin(), input.end(), plain.begin(), [=](float x) { return x * gainAhead; });
            loop.Process(plain);
        });
    // The filters carry their state through all 2000 blocks, 500 rounds of 4 calls, so the last
    // block also depends on what came before it. The second condition rules out a filter that
    // passes its input through.
    Require(ours == plain && ours != input, name + " equals the plain loop");
    PrintRow(name + ", per sample", times.Per(kOrvixBlockFrames), kTarget);
}

void RunGraphicEq() {
    // The equaliser lives inside this memory, so the vector must outlast each use of geq.
    std::vector<std::byte> memory(orvixGeqGetSize());
    OrvixGeq* geq = nullptr;
    Require(orvixGeqCreate(&geq, memory.data(), nullptr, nullptr) == kOrvixOk, "the graphic EQ is created");
    for (int band = 0; band < kOrvixGeqBands; ++band) {
        // Gives each band its own gain, from 2900 for band 0 up to 6050 for band 9, so that
        // sections in the wrong order would show.
        orvixGeqSetBandGain(geq, band, 2900 + 350 * band);
    }
    orvixGeqLoadRateTables(geq, 48000);  // Installs the design without a sweep.

    // Read only after the rate tables are loaded, as that call installs the design. The loop then
    // runs on the very coefficients of the engine, which equality to the bit requires.
    std::vector<Coefficients> sections;
    for (const GeqSection& section : geq->sections) {
        sections.push_back(section.coeffs);
    }
    test::Signal scratch(kOrvixBlockFrames);
    CompareWithLoop(
        "Graphic EQ, 10 bands", [&](float* block) { orvixGeqProcess(geq, block, kOrvixBlockFrames, scratch.data()); },
        {PlainLoop::kDirect, sections}, geq->gain);
}

void RunActiveEq() {
    const uint32_t config[] = {kOrvixMaxAeqOrder, kOrvixMaxAeqFirOrder};
    std::vector<std::byte> memory(orvixAeqGetSize(config));
    OrvixAeq* aeq = nullptr;
    Require(orvixAeqCreate(&aeq, memory.data(), nullptr, nullptr, config) == kOrvixOk, "the active EQ is created");

    // A biquad is of second order, so 12 sections make up an order of 24.
    const std::vector<Coefficients> sections = PeakingSections(kOrvixMaxAeqOrder / 2);
    std::vector<float> cascade;
    for (const Coefficients& section : sections) {
        cascade.insert(cascade.end(), section.begin(), section.end());
    }
    // One more float follows the five of each section: 12 * 5 + 1 = 61 in all.
    cascade.push_back(1.0F);
    const OrvixAeqBiquadSet biquads{.order = kOrvixMaxAeqOrder, .coeffs = cascade.data()};
    orvixAeqSetBiquads(aeq, &biquads);

    std::vector<std::byte> scratch(orvixAeqGetScratchSize());
    CompareWithLoop(
        "Active EQ, 12 sections",
        [&](float* block) { orvixAeqProcess(aeq, block, block, kOrvixBlockFrames, scratch.data()); },
        {PlainLoop::kTransposed, sections}, 1.0F);
}

}  // namespace

void RunEqCases() {
    RunGraphicEq();
    RunActiveEq();
}

}  // namespace bench
