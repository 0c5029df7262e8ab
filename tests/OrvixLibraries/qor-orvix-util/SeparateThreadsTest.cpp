// A program of its own, so that the threads are the first to use whatever the process builds once. The native-threads
// preset runs it under the thread sanitizer.
#include <atomic>
#include <thread>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"
#include "support/signals.h"

namespace {

struct Outcome {
    std::vector<uint8_t> tuning;
    test::Signal audio;
};

test::Signal Play(test::Host& host, uint32_t channelCount) {
    constexpr uint32_t kFrames = 2048;
    std::vector<test::Signal> channels(channelCount, test::Noise(kFrames, 0.2));
    std::vector<QORChannelBuffer> list(channelCount);
    for (uint32_t k = 0; k < channelCount; ++k) {
        list[k] = {channels[k].data(), k, &list[(k + 1) % channelCount]};
    }
    EXPECT_TRUE(host.wrapper.Process(list.data(), list.data(), kFrames));
    return channels[0];
}

/// Uses every stage and every filter design, and has the renderer rebuilt for each room.
Outcome LiveOneLife(uint32_t rate, uint32_t channelCount) {
    test::Host host(rate, channelCount);
    EXPECT_NE(host.wrapper.GetTechVersion(), 0U);
    for (const char* effect : {"AMBI", "AMBI Device", "HPF", "DE", "LC", "SUBLM", "GEQ", "AEQ", "MBHL"}) {
        host.Set((std::string(effect) + " Enable").c_str(), 1);
    }
    host.Set("HPF Order", 4).Set("SUBLM Speaker Custom Size", 120).Set("MBHL Custom Low Cross", 200);
    host.Set("GEQ Band2 Gain", 30).Set("PreDownMixer Enable", 0);

    Outcome outcome;
    QORTechControlDesc* first = nullptr;
    const uint32_t count = host.wrapper.GetControls(&first);
    for (const QORTechControlDesc& control : std::span(first, count)) {
        const std::string_view name = control.name;
        if (name.ends_with("MODE") || name.ends_with(" Mode") || name.ends_with("Room Index")) {
            for (const char* value : std::span(control.valueNames, control.count)) {
                EXPECT_TRUE(host.wrapper.SetControlEnum(control.name, value)) << name;
                EXPECT_TRUE(host.wrapper.ImportTuning(host.Export()));
                const test::Signal played = Play(host, channelCount);
                outcome.audio.insert(outcome.audio.end(), played.begin(), played.end());
            }
        }
    }
    outcome.tuning = host.Export();
    return outcome;
}

TEST(SeparateThreads, WrappersShareNothingThatChanges) {
    constexpr std::pair<uint32_t, uint32_t> kFormats[] = {{44100, 2}, {96000, 8}};
    constexpr size_t kThreads = 2 * std::size(kFormats);
    Outcome outcomes[kThreads];
    // The threads start together. A spin on a counter, since MinGW's std::latch sometimes never wakes a waiter.
    std::atomic<size_t> arrived = 0;
    std::vector<std::thread> threads;
    for (size_t k = 0; k < kThreads; ++k) {
        threads.emplace_back([&, k] {
            arrived.fetch_add(1);
            while (arrived.load() < kThreads) {
                std::this_thread::yield();
            }
            outcomes[k] = LiveOneLife(kFormats[k / 2].first, kFormats[k / 2].second);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (size_t k = 0; k < kThreads; k += 2) {
        EXPECT_GT(test::Rms(outcomes[k].audio), 1e-3);
        EXPECT_EQ(test::MaxDifference(outcomes[k].audio, outcomes[k + 1].audio), 0);
        EXPECT_EQ(outcomes[k].tuning, outcomes[k + 1].tuning);
    }
}

}  // namespace
