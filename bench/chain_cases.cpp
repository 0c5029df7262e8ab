// The whole engine: its cost per frame, on silence and on Windows, and its slowest blocks.
#include <cmath>
#include <fstream>
#include <numeric>

#include "cases.h"
#include "chain_setups.h"
#include "plain_loop.h"

namespace bench {
namespace {

#ifdef _WIN32
const std::string kBuild = "Windows: ";
#else
const std::string kBuild;
#endif

constexpr uint32_t kRate = 48000;
constexpr int kRounds = 20;
constexpr size_t kSettlingBlocks = 24;  ///< Until the renderer is built and the sweeps and ramps have ended.
constexpr size_t kTimedBlocks = 480;    ///< Ten seconds: time for what decays to reach the subnormal range.

/// Blocks differ in their work, so each keeps its own best time over rounds that play the same audio.
class BlockTimes {
public:
    explicit BlockTimes(size_t blocks) : best(blocks, kNotTimed) {}

    template <typename Play>
    void AddRound(Play play) {
        for (size_t block = 0; block < best.size(); ++block) {
            best[block] = std::min(best[block], play(block));
        }
    }

    Nanoseconds PerFrame() const { return std::reduce(best.begin(), best.end()) / best.size() / kOrvixBlockFrames; }
    Nanoseconds Slowest() const { return *std::max_element(best.begin(), best.end()); }

private:
    std::vector<Nanoseconds> best;
};

struct Setup {
    std::string name;
    Player (*make)(uint32_t rate);
    double target;  ///< In samples through one plain section.
};

const Setup kSetups[] = {{"Default chain, stereo", Player::Default, 40},
                         {"Every stage on, 7.1 to binaural", Player::EveryStage, 120}};

/// Times are per frame.
struct Figures {
    Nanoseconds noise;
    Nanoseconds silence;
    Nanoseconds plainSection;
    double levelDb;  ///< Of the last block of noise.
};

Figures Measure(const Setup& setup) {
    BlockTimes noise(kTimedBlocks), silence(kTimedBlocks), plain(kSettlingBlocks);
    PlainLoop section(PlainLoop::kTransposed, PeakingSections(1));
    double levelDb = 0;
    for (int round = 0; round < kRounds; ++round) {
        Player player = setup.make(kRate);
        for (size_t block = 0; block < kSettlingBlocks; ++block) {
            player.PlayNoise();
        }
        noise.AddRound([&](size_t) { return player.PlayNoise(); });
        levelDb = test::ToDb(test::Rms(player.Output()));
        silence.AddRound([&](size_t) { return player.PlaySilence(); });
        Require(levelDb > -30 && test::Peak(player.Output()) < 1e-6, "the noise is heard and dies away");
        plain.AddRound([&](size_t) {
            test::Signal block = test::Noise(kOrvixBlockFrames);
            return Time([&] { section.Process(block); });
        });
    }
    return {noise.PerFrame(), silence.PerFrame(), plain.PerFrame(), levelDb};
}

Nanoseconds BlockDuration(uint32_t rate) {
    return 1e9 * kOrvixBlockFrames / rate;
}

/// From the start of a stream, and through a rebuild for every room; the last two fold the device's correction in.
Nanoseconds SlowestBlock(uint32_t rate) {
    constexpr size_t kRooms = 5;
    constexpr size_t kBlocksPerRoom = 8;
    BlockTimes times(kRooms * kBlocksPerRoom);
    for (int round = 0; round < kRounds; ++round) {
        Player player = Player::EveryStage(rate);
        times.AddRound([&](size_t block) {
            if (block % kBlocksPerRoom == 0) {
                player.Set(kOrvixParamAmbiRoomIndex, static_cast<uint32_t>(block / kBlocksPerRoom));
            }
            return player.PlayNoise();
        });
        Require(test::Rms(player.Output()) > 0.01, "the rebuilt renderer is heard");
    }
    return times.Slowest();
}

}  // namespace

void RunSlowestBlockCases() {
    constexpr uint32_t kResampledRate = 44100;  // The built-in tunings are made for 48000 Hz.
    constexpr double kTarget = 0.25;
    PrintRow(kBuild + "First block of a process, 44100 Hz (a single try)",
             {Player::EveryStage(kResampledRate).PlayNoise(), BlockDuration(kResampledRate)}, kTarget);
    for (const uint32_t rate : {kResampledRate, 4 * kResampledRate}) {
        PrintRow(kBuild + "Slowest block with renderer rebuilds, " + std::to_string(rate) + " Hz",
                 {SlowestBlock(rate), BlockDuration(rate)}, kTarget);
    }
}

void RunChainCases(const std::filesystem::path& nativeFigures) {
    std::ofstream file(nativeFigures);
    for (const Setup& setup : kSetups) {
        const Figures figures = Measure(setup);
        PrintRow(setup.name + ", per frame", {figures.noise, figures.plainSection}, setup.target);
        PrintRow(setup.name + ", silence after a burst", {figures.silence, figures.noise}, 1.1);
        file << figures.noise << ' ' << figures.levelDb << '\n';
    }
}

void RunWindowsChainCases(const std::filesystem::path& nativeFigures) {
    std::ifstream file(nativeFigures);
    for (const Setup& setup : kSetups) {
        Figures native{};
        Require(static_cast<bool>(file >> native.noise >> native.levelDb), "the native figures can be read");
        const Figures figures = Measure(setup);
        Require(std::abs(figures.levelDb - native.levelDb) < 0.01, "both builds play at the same level");
        PrintRow(kBuild + setup.name + ", per frame", {figures.noise, native.noise}, 1.2);
    }
}

}  // namespace bench
