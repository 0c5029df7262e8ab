#include "chain_setups.h"

#include <bit>
#include <cmath>

#include "engine/dsp/butterworth.h"
#include "plain_loop.h"

namespace bench {
namespace {

constexpr uint32_t kShift = 3;  ///< Of a fixed-point group: coefficients up to 4.

int32_t ToFixed(float coefficient) {
    return static_cast<int32_t>(std::lround(std::ldexp(coefficient, 32 - kShift)));
}

void WriteCascade(std::span<const Coefficients> sections, int32_t* words) {
    for (const Coefficients& section : sections) {
        *words++ = kShift;
        words = std::transform(section.begin(), section.end(), words, ToFixed);
    }
    *words++ = kShift;
    *words = ToFixed(1.0F);
}

OrvixHpfRecord HighPass() {
    OrvixHpfRecord record{.order = kOrvixMaxHpfOrder};
    const Coefficients section = orvixButterworthSection(OrvixPassBand::kHigh, 60, 48000);
    WriteCascade(std::vector(kOrvixMaxHpfOrder / 2, section), record.cascade);
    return record;
}

OrvixAeqRecord ActiveEq() {
    OrvixAeqChannelRecord channel{.order = kOrvixMaxAeqOrder, .firOrder = kOrvixMaxAeqFirOrder, .firShift = 2};
    WriteCascade(PeakingSections(kOrvixMaxAeqOrder / 2), channel.cascade);
    const test::Signal tail = test::Noise(kOrvixMaxAeqFirOrder, 100);
    channel.firTaps[0] = 1 << (16 - channel.firShift);
    std::transform(tail.begin(), tail.end(), channel.firTaps + 1, [](float tap) { return static_cast<int16_t>(tap); });
    return {channel, channel};
}

/// Six dynamic cuts for each channel, each with an analysis filter that runs twice.
std::array<OrvixDpRecord, 2> DistortionPrevention() {
    OrvixDpRecord record{.analysisBands = kOrvixDpBands, .mode = 1, .threshold = -30, .cutBands = kOrvixDpBands};
    const std::vector<Coefficients> sections = PeakingSections(kOrvixDpBands);
    for (int band = 0; band < kOrvixDpBands; ++band) {
        const auto [b0, b1, b2, a1, a2] = sections[band];
        record.analysisPasses[band] = 2;
        record.floors[band] = 1 << 30;
        record.weights[band] = kOrvixUnityQ15;
        for (int rate = 0; rate < kOrvixDpRates; ++rate) {
            record.analysisSections[rate][band] = {{(1 + a2) / 2, 0, -(1 + a2) / 2, a1, a2}};  // Band-pass.
            record.cutSections[rate][band] = {{-a2, -a1, 1, a1, a2}};                          // All-pass.
            record.smoothers[rate] = {.hysteresis = INT32_MAX, .attack = 1 << 28, .release = 1 << 26};
        }
    }
    return {record, record};
}

constexpr std::pair<OrvixParamId, int32_t> kEveryStageWords[] = {
    {kOrvixParamPreDownmixEnable, 0},
    {kOrvixParamLcEnable, 1},
    {kOrvixParamDeEnable, 1},
    {kOrvixParamAmbiEnable, 1},
    {kOrvixParamAmbiDeviceEnable, 1},
    {kOrvixParamSublmHrmShape, 2},
    {kOrvixParamHpfEnable, 1},
    {kOrvixParamVaeqMode, 1},
    {kOrvixParamVaeqVolume, -200},
    {kOrvixParamPereqMode, 3},
    {kOrvixParamAeqEnable, 1},
    {kOrvixParamAeqLeftDelay, 10},
    {kOrvixParamMasterVolume, kOrvixUnityQ23 / 10 * 9},
    {kOrvixParamMbhlMode, 2},
    {kOrvixParamMbhlDistortionPrevention, 1},
    {kOrvixParamBalance, 2},
};

}  // namespace

Player::Player(uint32_t rate, OrvixSpeakerMask mask)
    : input(std::popcount(mask) * kOrvixBlockFrames), output(2 * kOrvixBlockFrames) {
    OrvixInstance* created = nullptr;
    Require(orvixCreate(&created) == kOrvixOk, "an engine is created");
    instance.reset(created);
    Set(kOrvixParamSampleRate, rate);
    Set(kOrvixParamInputMask, mask);
}

Player Player::Default(uint32_t rate) {
    return {rate, kOrvixMaskStereo};
}

Player Player::EveryStage(uint32_t rate) {
    Player player(rate, kOrvixMask71);
    player.Set(kOrvixParamHpfCoeffs, HighPass());
    player.Set(kOrvixParamAeqCoeffs, ActiveEq());
    player.Set(kOrvixParamMbhlDpRecords, DistortionPrevention());
    player.Set(kOrvixParamPereqHearingTest, std::array<int32_t, 7>{-700, -700, -650, -600, -550, -500, -450});
    const OrvixGeqSettings geq{1, kOrvixUnityQ15, {5800, 5200, 4600, 3600, 3200, 3600, 4600, 5200, 5800, 5200}};
    player.Set(kOrvixParamGeqAll, geq);
    player.Set(kOrvixParamGeqRightAll, geq);
    for (const auto& [id, value] : kEveryStageWords) {
        player.Set(id, value);
    }
    return player;
}

Nanoseconds Player::PlayNoise() {
    input = test::Noise(input.size(), 0.5, ++noiseSeed);
    return Play();
}

Nanoseconds Player::PlaySilence() {
    std::fill(input.begin(), input.end(), 0.0F);
    return Play();
}

Nanoseconds Player::Play() {
    std::array<void*, kOrvixMaxChannels> in{};
    for (size_t channel = 0; channel < input.size() / kOrvixBlockFrames; ++channel) {
        in[channel] = &input[channel * kOrvixBlockFrames];
    }
    void* const out[] = {&output[0], &output[kOrvixBlockFrames]};
    OrvixResult result = kOrvixOk;
    const Nanoseconds time = Time([&] {
        result =
            orvixProcess(instance.get(), in.data(), 1, kOrvixFormatFloat, out, 1, kOrvixFormatFloat, kOrvixBlockFrames);
    });
    Require(result == kOrvixOk && test::Peak(output) <= 1, "a block plays and stays within full scale");
    return time;
}

}  // namespace bench
