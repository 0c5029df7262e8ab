/*
 * Drives the wrapper as a host would: controls are set by name, tuning blobs exported and
 * imported, and circular lists of channel buffers processed. Effects are checked in three places:
 * the engine settings, the exported blob, and the level of a tone at each output. A test that
 * needs a known sound first calls ResetControls, because only then do the measured gains come from
 * the controls it sets itself.
 */
#include <future>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"
#include "support/signals.h"

namespace {

using test::Host;
using test::Signal;

// Eight times the 1024 frames that GetMaxFrameCount reports, so one Process call here also covers
// blocks longer than that.
constexpr uint32_t kFrames = 8192;

/// Channels 0 to count - 1, silent, as a circular list.
struct Channels {
    // The nodes point into samples and at one another, so both vectors must keep their size, and a
    // copy of the struct would still point into the original. The last node links back to the
    // first; with a count of 1 the node links to itself.
    explicit Channels(uint32_t count) : samples(count, Signal(kFrames)), nodes(count) {
        for (uint32_t k = 0; k < count; ++k) {
            nodes[k] = {samples[k].data(), k, &nodes[(k + 1) % count]};
        }
    }

    std::vector<Signal> samples;
    std::vector<QORChannelBuffer> nodes;
};

/// Amplitudes at the left and right output while a quiet 1 kHz tone plays on one input channel, relative to the tone.
std::pair<double, double> GainsFrom(Host& host, uint32_t channelCount, uint32_t channel, uint32_t rate = 48000) {
    constexpr double kAmplitude = 0.05;
    Channels in(channelCount);
    Channels out(2);
    Signal tone = test::Sine(1000, rate, kFrames, kAmplitude);
    // Only this node's buffer is exchanged, so the other channels stay silent and whatever reaches
    // an output comes from this channel. The tone must outlive the Process call, as the node
    // merely points to it.
    in.nodes[channel].buffer = tone.data();
    EXPECT_TRUE(host.wrapper.Process(in.nodes.data(), out.nodes.data(), kFrames));
    const auto gain = [&](size_t k) {
        // Dividing by the tone's amplitude gives a plain factor: 0.01 at an output is a gain of
        // 0.2.
        return test::AmplitudeAt(test::SecondHalf(out.samples[k]), 1000, rate) / kAmplitude;
    };
    return {gain(0), gain(1)};
}

Host& ApplyAMode(Host& host) {
    host.Set("Master Volume", -35).Set("HPF Enable", 1).Set("HPF Freq", 90).Set("HPF Order", 4);
    host.Set("SUBLM Speaker Custom Size", 350).Set("SUBLM Bass Level", 70).Set("MBHL Custom Low Cross", 220);
    host.Set("DE Level", 80).Set("MBHL Low Thresh", -540).Set("AEQ Left Delay", 7).Set("AMBI Enable", 1);
    return host.SetText("PEREQ Hearing Test", "-100;-200;").SetText("MBHL Mode", "Orvix-Envelope Mode");
}

TEST(OrvixWrapper, DescribesItself) {
    Host host;
    IQORDSP& dsp = host.wrapper;
    QORTechControlDesc* controls = nullptr;
    EXPECT_STREQ(dsp.GetName(), "QOR Orvix");
    EXPECT_EQ(dsp.GetTechVersion(), 0x02001300U);
    EXPECT_EQ(dsp.GetMaxFrameCount(), 1024U);
    EXPECT_EQ(dsp.GetTechInfoValue11(), 76U);
    EXPECT_TRUE(dsp.Extension18());
    EXPECT_EQ(dsp.GetControlsEx(&controls), 0U);
    EXPECT_EQ(controls, nullptr);
}

// The processing library's processes are called by slot number from another compiler's code. This calls them the same
// way: by the table's entries, with the object as the first argument, as both x64 calling conventions pass `this`.
TEST(OrvixWrapper, KeepsTheSlotsByWhichTheOtherLibraryIsCalled) {
    // Created with new and never deleted here, because the call through slot 0 with kFreeMemory
    // destroys and frees it.
    auto* wrapper = new QORTech_Orvix("SFX", QORTech_Orvix::kName);
    IQORDSP* dsp = wrapper;
    // The first word of the object is the pointer to its table of virtual functions. Adding,
    // removing or reordering virtual functions in the interface shifts these slots and breaks
    // callers that use the numbers.
    void* const* slots = *reinterpret_cast<void* const* const*>(dsp);
    using Destroy = void* (*)(IQORDSP*, uint32_t);
    using GetName = const char* (*)(IQORDSP*);
    using GetControls = uint32_t (*)(IQORDSP*, QORTechControlDesc**);

    QORTechControlDesc* controls = nullptr;
    QORTechControlDesc* extended = nullptr;
    QORTechControlDesc* direct = nullptr;
    wrapper->GetControls(&direct);
    EXPECT_STREQ(reinterpret_cast<GetName>(slots[1])(dsp), "QOR Orvix");
    EXPECT_EQ(reinterpret_cast<GetControls>(slots[6])(dsp, &controls), 115U);
    EXPECT_EQ(reinterpret_cast<GetControls>(slots[7])(dsp, &extended), 0U);
    EXPECT_EQ(controls, direct);
    EXPECT_EQ(extended, nullptr);
    // Must stay the last call, as the object is gone afterwards.
    EXPECT_EQ(reinterpret_cast<Destroy>(slots[0])(dsp, IQORDSP::kFreeMemory), dsp);
}

TEST(OrvixWrapper, RefusesUnknownNamesAndTheWrongKindOfValue) {
    Host host;
    IQORDSP& dsp = host.wrapper;
    // Taken before the refused calls: each must leave the tuning as it was, not just return false.
    const std::vector<uint8_t> before = host.Export();
    uint32_t number = 0;
    const char* text = nullptr;
    // Names and value names count only whole: neither a part of one nor one with more around it.
    for (const char* name : {"orvix-master volume", "Orvix-Master", "Master Volume", "Orvix-Master Volume "}) {
        EXPECT_FALSE(dsp.SetControlValue(name, 0)) << name;
    }
    for (const char* value : {"Orvix-Wid", "Orvix-", "Orvix-Wide2"}) {
        EXPECT_FALSE(dsp.SetControlEnum("Orvix-Stereo Mode", value)) << value;
    }
    EXPECT_FALSE(dsp.SetControlValue(nullptr, 0));
    EXPECT_FALSE(dsp.SetControlValue("Orvix-Stereo Mode", 1));
    EXPECT_FALSE(dsp.GetControlValue("Orvix-Stereo Mode", &number));
    EXPECT_FALSE(dsp.SetControlEnum("Orvix-Stereo Mode", "Wide"));
    EXPECT_FALSE(dsp.SetControlEnum("Orvix-Dc Cut Enable", ""));
    EXPECT_FALSE(dsp.GetControlEnum("Orvix-Dc Cut Enable", &text));
    EXPECT_FALSE(dsp.SetControlValue("Orvix-Headphone Name", 65));
    // Setting a text does not make the control accept a number. The comparison below also shows
    // that this name does not enter the exported blob.
    host.SetText("Headphone Name", "A");
    EXPECT_FALSE(dsp.SetControlValue("Orvix-Headphone Name", 65));
    EXPECT_EQ(host.Export(), before);
}

TEST(OrvixWrapper, OnlyASupportedFormatRestartsTheEngine) {
    Host host;
    const uint32_t lowered = host.Set("Master Volume", -60).Settings().masterVolume;
    // Too few channels, too many channels, and two unsupported rates with a valid channel count.
    // Each must leave the lowered volume in place, while the accepted format below brings it back
    // to unity.
    for (const auto& format : {std::pair(1U, 48000U), {9U, 48000U}, {2U, 32000U}, {2U, 132300U}}) {
        EXPECT_FALSE(host.wrapper.SetFormat(format.first, format.second));
    }
    EXPECT_EQ(host.Settings().masterVolume, lowered);
    EXPECT_TRUE(host.wrapper.SetFormat(8, 192000));
    EXPECT_EQ(host.Settings().masterVolume, kOrvixUnityQ23);
}

TEST(OrvixWrapper, ResetControlsSwitchesTheEffectsOff) {
    Host host;
    for (const char* effect : {"AMBI Enable", "AMBI Device Enable", "SUBLM Enable", "MBHL Enable", "AEQ Enable",
                               "GEQ Enable", "Treble Enable", "LC Enable"}) {
        host.Set(effect, 1);
    }
    host.wrapper.ResetControls();
    const OrvixChainSettings s = host.Settings();
    // Seven fields answer for eight switches, since "Treble Enable" and "GEQ Enable" act on the
    // same word.
    EXPECT_EQ((std::vector{s.ambi.enable, s.ambi.deviceEnable, s.sublm.enable, s.mbhl.enable, s.aeq.enable,
                           s.geq.enable, s.lc.enable}),
              std::vector(7, 0U));
}

TEST(OrvixWrapper, TheSameControlsGiveTheSameBlobAlsoOnThreadsAtOnce) {
    const auto run = [] {
        Host host(44100, 8);
        return ApplyAMode(host).Export();
    };
    auto first = std::async(std::launch::async, run);
    auto second = std::async(std::launch::async, run);
    const std::vector<uint8_t> blob = run();
    EXPECT_EQ(first.get(), blob);
    EXPECT_EQ(second.get(), blob);
}

TEST(OrvixWrapper, AnImportedBlobExportsUnchangedAndAShortOneIsRefused) {
    Host source;
    Host target;
    const std::vector<uint8_t> fresh = target.Export();
    // Fader words that differ from one another, so that none can take another's place.
    OrvixTuningBlob tuning = ApplyAMode(source).Blob();
    tuning.fader = {.holdState = 0, .fadeInBlocks = 1, .holdBlocks = 2, .fadeOutBlocks = 3, .fader = 0};
    const std::vector<uint8_t> blob = test::BytesOf(tuning);
    // One byte short is enough for a refusal, and it must come before anything is written, hence
    // the comparison with the fresh state.
    EXPECT_FALSE(target.wrapper.ImportTuning({blob.begin(), blob.end() - 1}));
    EXPECT_EQ(target.Export(), fresh);
    // Importing the fresh blob second shows that an import also takes back everything the first
    // one changed.
    for (const std::vector<uint8_t>& imported : {blob, fresh}) {
        EXPECT_TRUE(target.wrapper.ImportTuning(imported));
        EXPECT_EQ(target.Export(), imported);
    }
}

TEST(OrvixWrapper, AnImportGoesOnAfterARefusalAndReportsIt) {
    OrvixTuningBlob blob = Host().Set("Bypass Gain", 1234).Blob();
    blob.fader.fadeInBlocks = 5;
    Host host;
    // Unlike a blob of the wrong length, a refused part does not stop the rest: the result is
    // false, yet the bypass gain has arrived.
    EXPECT_FALSE(host.wrapper.ImportTuning(test::BytesOf(blob)));
    EXPECT_EQ(host.Settings().bypassGain, 1234);
}

TEST(OrvixWrapper, LeftStaysLeftAndRightStaysRightWithAnyNumberOfChannels) {
    for (uint32_t count = 2; count <= 8; ++count) {
        for (const uint32_t channel : {0U, 1U}) {
            Host host(48000, count);
            host.wrapper.ResetControls();
            const auto [left, right] = GainsFrom(host, count, channel);
            EXPECT_GT(channel == 0 ? left : right, 0.2) << count << " channels";
            EXPECT_LT(channel == 0 ? right : left, 0.001) << count << " channels";
        }
    }
}

TEST(OrvixWrapper, SurroundChannelsReachTheirSide) {
    // Each case is the channel count, the channel that plays, and whether it is heard left and
    // right. With five or seven channels the extra ones tested reach neither side.
    const struct {
        uint32_t count, channel;
        bool left, right;
    } cases[] = {{6, 2, true, true},   {6, 4, true, false}, {6, 5, false, true}, {8, 2, true, true},
                 {8, 4, true, false},  {8, 5, false, true}, {8, 6, true, false}, {8, 7, false, true},
                 {5, 2, false, false}, {7, 4, false, false}};
    for (const auto& c : cases) {
        Host host(48000, c.count);
        host.wrapper.ResetControls();
        const auto [left, right] = GainsFrom(host, c.count, c.channel);
        EXPECT_EQ(std::pair(left > 0.1, right > 0.1), std::pair(c.left, c.right)) << c.channel << " of " << c.count;
    }
}

TEST(OrvixWrapper, ControlsAreHeardAtTheRateOfTheStream) {
    for (const uint32_t rate : {48000U, 96000U}) {
        Host host(rate);
        host.wrapper.ResetControls();
        // Measured at the same rate before the filter and volume are set, so that the ratio below
        // holds only their effect.
        const double unity = GainsFrom(host, 2, 0, rate).first;
        host.Set("HPF Enable", 1).Set("HPF Order", 2).Set("HPF Freq", 500).Set("Master Volume", -60);
        GainsFrom(host, 2, 0, rate);  // The volume glides.
        // The volume of -60 is in tenths, so -6.0 dB. A second-order Butterworth high-pass at 500
        // Hz takes another 10 log10(1 + (500/1000)^4) = 0.263 dB from a 1 kHz tone. A filter
        // designed for the wrong rate would miss this at 96 kHz.
        EXPECT_NEAR(test::ToDb(GainsFrom(host, 2, 0, rate).first / unity), -6.0 - 0.263, 0.05) << rate;
    }
}

TEST(OrvixWrapper, ProcessReportsMissingChannelsAndAFailingEngine) {
    Channels in(8);
    Channels out(2);
    Host host(48000, 8);
    EXPECT_FALSE(host.wrapper.Process(in.nodes.data(), out.nodes.data(), UINT32_MAX));
    EXPECT_FALSE(host.wrapper.Process(in.nodes.data(), Channels(1).nodes.data(), kFrames));
    // Eight nodes remain, but none carries channel 6 any more, so counting the nodes is not
    // enough.
    in.nodes[6].channel = 9;
    EXPECT_FALSE(host.wrapper.Process(in.nodes.data(), out.nodes.data(), kFrames));
}

TEST(OrvixWrapper, CopiesTheChannelsUntilItHasAFormat) {
    Channels in(3);
    Channels out(2);
    in.samples[1][5] = 0.5F;
    QORTech_Orvix wrapper("SFX", nullptr);
    // The list is entered at channel 2, yet output 1 must equal input 1: channels are matched by
    // their number, not by their position in the list.
    EXPECT_TRUE(wrapper.Process(&in.nodes[2], out.nodes.data(), kFrames));
    EXPECT_EQ(out.samples[1], in.samples[1]);
}

}  // namespace
