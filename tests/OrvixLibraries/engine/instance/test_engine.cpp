/*
 * Wraps the engine's C interface for tests: an Engine sets up one instance and feeds it planar
 * float signals. TryProcess makes the actual call, and the other processing methods and GainDb
 * build on it. The free functions at the end fill in coefficient records that a test can hand to
 * Engine::Set.
 */
#include "OrvixLibraries/engine/instance/test_engine.h"

#include <algorithm>

namespace test {
namespace {

std::vector<void*> PointersTo(Channels& channels) {
    std::vector<void*> pointers;
    for (Signal& channel : channels) {
        pointers.push_back(channel.data());
    }
    return pointers;
}

}  // namespace

Engine::Engine(uint32_t rate, OrvixSpeakerMask mask, bool framing) {
    EXPECT_EQ(orvixCreate(&instance), kOrvixOk);
    EXPECT_EQ(orvixSetParam(instance, kOrvixParamDefaults, nullptr), kOrvixOk);
    EXPECT_EQ(orvixSetParam(instance, kOrvixParamReset, nullptr), kOrvixOk);
    Set(kOrvixParamSampleRate, rate);
    Set(kOrvixParamInputMask, mask);
    Set(kOrvixParamFraming, framing ? 1 : 0);
}

void Engine::MakeLinear() {
    Set(kOrvixParamSublmEnable, 0);
    Set(kOrvixParamMbhlEnable, 0);
    Set(kOrvixParamDcCutEnable, 0);
}

// `in` is a copy because PointersTo needs writable channels. The length comes from in[0], so there
// must be at least one channel, and the others must be as long. The output count is read anew at
// each call and follows the current settings.
OrvixResult Engine::TryProcess(Channels in, Channels* out) {
    const size_t frames = in[0].size();
    out->assign(Get(kOrvixParamOutputChannels), Signal(frames));
    return orvixProcess(instance, PointersTo(in).data(), 1, kOrvixFormatFloat, PointersTo(*out).data(), 1,
                        kOrvixFormatFloat, static_cast<int32_t>(frames));
}

Channels Engine::Process(const Channels& in) {
    Channels out;
    EXPECT_EQ(TryProcess(in, &out), kOrvixOk);
    return out;
}

Channels Engine::ProcessOnAll(const Signal& signal) {
    return Process(Channels(Get(kOrvixParamInputChannels), signal));
}

double Engine::GainDb(double hz, size_t channel) {
    constexpr double kAmplitude = 0.02;
    const uint32_t rate = Get(kOrvixParamSampleRate);
    // The tone lasts 16 blocks, of which the last 8 are measured. At 0.02 it stays under a clip
    // level of 1 up to a gain of 50.
    const Channels out = ProcessOnAll(Sine(hz, rate, 16 * kBlock, kAmplitude));
    return ToDb(AmplitudeAt(SecondHalf(out[channel]), hz, rate) / kAmplitude);
}

void WriteGainCascade(int32_t* cascade, double gain) {
    constexpr int32_t kShift = 2;
    constexpr int32_t kUnity = (1 << 30) - 1;
    const int32_t words[] = {kShift, static_cast<int32_t>(gain * kUnity), 0, 0, 0, 0, kShift, kUnity};
    std::copy(std::begin(words), std::end(words), cascade);
}

OrvixAeqRecord AeqGainRecord(double gain) {
    OrvixAeqRecord record{.left = {.order = 2}};
    WriteGainCascade(record.left.cascade, gain);
    record.right = record.left;
    return record;
}

OrvixDpRecord PlainDistortionPrevention() {
    // With the last two numbers as added feedback, the gain at 0 Hz is 0.08 / (1 - 1.56 + 0.64) =
    // 1.
    constexpr OrvixDpSection kLowPass = {{0.02F, 0.04F, 0.02F, 1.56F, -0.64F}};
    constexpr OrvixDpSection kAllPass = {{0.94F, -1.92F, 1.0F, 1.92F, -0.94F}};
    OrvixDpRecord record{.analysisBands = 1,
                         .analysisPasses = {2},
                         .mode = 1,
                         .threshold = -10,
                         .offset = 1,
                         .cutBands = 1,
                         .floors = {1 << 29},
                         .weights = {kOrvixUnityQ15}};
    for (int rate = 0; rate < kOrvixDpRates; ++rate) {
        record.analysisSections[rate][0] = kLowPass;
        record.cutSections[rate][0] = kAllPass;
        record.smoothers[rate] = {INT32_MAX, 1 << 28, 1 << 28};
    }
    return record;
}

}  // namespace test
