/*
 * Turns any supported layout into stereo within the caller's buffers. Mono is duplicated and other
 * layouts of up to two channels pass untouched. Larger ones may first be mapped, which fills
 * absent positions with silence and splits a single rear channel into a pair; then they are mixed
 * with gains chosen by channel count and heights. Throughout, buffers stand in ascending order of
 * their mask bits, so a table and its mask must change together.
 */
#include "engine/stages/downmix.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/dsp/vector_ops.h"
#include "engine/orvix_params.h"

namespace {

/// Speaker positions, by their mask bit.
enum Position : uint32_t {
    kCentre = 0,
    kLeft = 1,
    kRight = 2,
    kSurroundLeft = 3,
    kSurroundRight = 4,
    kLfe = 5,
    kRear = 6,
    kRearLeft = 7,
    kRearRight = 8,
    kSideLeft = 9,
    kSideRight = 10,
    kHeightLeft = 13,
    kHeightRight = 15,
    kPositions = 32,
};

// Bits 1, 2 and 5: left, right and LFE.
constexpr uint32_t kMask21 = 0x26;
// Bits 0 to 2 and 7 to 10: the front three, the rear pair and the side pair.
constexpr uint32_t kMask70 = 0x787;
constexpr uint32_t kMappedPositions = (1U << kOrvixMaxChannels) - 1;
constexpr int32_t kChannels51 = 6;
constexpr int32_t kChannels70 = 7;
constexpr float kRearFoldGain = 0.707F;

// In each set `main` is about 1.414 times `shared`, which is 3 dB more.
struct MixGains {
    float shared;
    float main;
};
constexpr MixGains kUpToSixChannels = {0.49996227F, 0.7071602F};
constexpr MixGains kWithSides = {0.44718662F, 0.63251287F};
constexpr MixGains kWithHeights = {0.4082072F, 0.57737935F};

using Table = std::array<float*, kOrvixMaxChannels>;

constexpr bool has(uint32_t mask, uint32_t position) {
    return (mask >> position & 1) != 0;
}

/// The buffer of each of the first eight positions; absent ones take spare buffers from the end of the table.
Table byPosition(float* const* table, uint32_t mask, uint32_t n) {
    Table positions;
    size_t next = 0;
    size_t spare = kOrvixMaxChannels;
    // Present channels are taken from the front and absent ones from the back, so every buffer is
    // used exactly once. For centre, left, right and rear (mask 0x47), the rear gets table[3],
    // while positions 3, 4, 5 and 7 get the zeroed buffers 7, 6, 5 and 4. All eight entries must
    // therefore be real buffers of `n` samples.
    for (uint32_t position = 0; position < kOrvixMaxChannels; ++position) {
        if (has(mask, position)) {
            positions[position] = table[next++];
        } else {
            positions[position] = table[--spare];
            orvixVecZero(positions[position], n);
        }
    }
    return positions;
}

/// Splits the single rear channel into a pair, and answers the table of the resulting layout.
Table foldRear(const Table& p, int32_t channels, uint32_t mask, uint32_t n, float* scratch) {
    const auto splitInto = [&](float* left, float* right) {
        // The scaled signal goes through scratch because the rear buffer may itself be one of the
        // two destinations.
        orvixVecScale(p[kRear], scratch, kRearFoldGain, n);
        orvixVecCopy(scratch, left, n);
        orvixVecCopy(scratch, right, n);
    };
    // Smaller layouts have the rear signal written over the surround pair, and the order of the
    // positions stays as it is.
    if (channels < kChannels51) {
        splitInto(p[kSurroundLeft], p[kSurroundRight]);
        return p;
    }
    // In a 6.1 layout position 7 is absent, so its spare buffer can take the second half of the
    // rear. The surrounds move behind the new pair and count as side channels from here on.
    if (has(mask, kLfe)) {
        splitInto(p[kRear], p[kRearLeft]);
        return {p[kCentre], p[kLeft], p[kRight], p[kLfe], p[kRear], p[kRearLeft], p[kSurroundLeft], p[kSurroundRight]};
    }
    // Without an LFE its silent buffer is the free one. The first seven entries then follow the
    // bits of kMask70, and the eighth is a leftover.
    splitInto(p[kRear], p[kLfe]);
    return {p[kCentre], p[kLeft], p[kRight], p[kRear], p[kLfe], p[kSurroundLeft], p[kSurroundRight], p[kRearLeft]};
}

/// The channels that feed one output only.
struct Side {
    const float* main;
    const float* rear;
    const float* extra;  ///< The height channel if the layout has any, else the side channel.
};

struct Sources {
    std::array<const float*, 3> shared;
    Side left;
    Side right;
};

bool hasHeights(uint32_t mask) {
    return has(mask, kHeightLeft) || has(mask, kHeightRight);
}

Sources sourcesOf(const float* const* in, uint32_t mask, const float* silence) {
    std::array<const float*, kPositions> p;
    for (uint32_t position = 0; position < kPositions; ++position) {
        // The input advances only for positions in the mask; the others read silence, so the
        // mixing loop needs no case for absent channels.
        p[position] = has(mask, position) ? *in++ : silence;
    }
    const bool rears = has(mask, kRearLeft) || has(mask, kRearRight);
    const bool heights = hasHeights(mask);
    // With a rear pair the surround positions are not read; the rear pair takes their place.
    return {{p[kCentre], p[kLfe], p[kRear]},
            {p[kLeft], p[rears ? kRearLeft : kSurroundLeft], p[heights ? kHeightLeft : kSideLeft]},
            {p[kRight], p[rears ? kRearRight : kSurroundRight], p[heights ? kHeightRight : kSideRight]}};
}

/// Works through small local blocks: they let an output be an input, and let the compiler vectorise.
template <class MixSide>
void mix(const Sources& sources, float* const* out, float sharedGain, float gain, size_t n, MixSide mixSide) {
    constexpr size_t kBlock = 64;
    for (size_t start = 0; start < n; start += kBlock) {
        const size_t count = std::min(kBlock, n - start);
        float left[kBlock];
        float right[kBlock];
        for (size_t k = 0; k < count; ++k) {
            const size_t i = start + k;
            const float shared = sharedGain * (sources.shared[0][i] + sources.shared[1][i] + sources.shared[2][i]);
            left[k] = gain * (mixSide(sources.left, i) + shared);
            right[k] = gain * (mixSide(sources.right, i) + shared);
        }
        std::copy_n(left, count, out[0] + start);
        std::copy_n(right, count, out[1] + start);
    }
}

/// The layout in which the mapper leaves its table.
uint32_t mappedMask(int32_t channels, uint32_t mask) {
    if (channels < kChannels51) {
        return kOrvixMask51;
    }
    return has(mask, kLfe) ? kOrvixMask71 : kMask70;
}

OrvixResult mixSurround(float* const* buffers, uint32_t n, int32_t channels, uint32_t mask, float* scratch) {
    Table table;
    // The mapper reorders its table, so it gets a copy. The result must still land in the caller's
    // first two buffers.
    std::copy_n(buffers, table.size(), table.begin());
    // 2.1 and the larger layouts without a single rear channel go straight to the mix, which
    // supplies silence for what they lack.
    if (mask != kMask21 && (channels < kChannels51 || has(mask, kRear))) {
        if (const OrvixResult result = orvixDownmixMapChannels(table.data(), channels, mask, n, scratch);
            result != kOrvixOk) {
            return result;
        }
        mask = mappedMask(channels, mask);
        // Mapping can raise the count: four channels with a rear come back as six, and the mix
        // insists that count and mask agree.
        channels = std::popcount(mask);
    }
    return orvixDownmixToStereo(table.data(), buffers, channels, mask, 1.0F, static_cast<int32_t>(n), scratch);
}

}  // namespace

OrvixResult orvixChainDownmix(float* const* buffers, uint32_t n, uint32_t* channels, uint32_t* mask, float* scratch) {
    // Mono is recognised by its mask, not by the channel count, and needs a second buffer to copy
    // into.
    if (*mask == kOrvixMaskMono) {
        orvixVecCopy(buffers[0], buffers[1], n);
    } else if (*channels <= 2) {
        return kOrvixOk;
    } else if (const OrvixResult result = mixSurround(buffers, n, static_cast<int32_t>(*channels), *mask, scratch);
               result != kOrvixOk) {
        return result;
    }
    *channels = 2;
    *mask = kOrvixMaskStereo;
    return kOrvixOk;
}

OrvixResult orvixDownmixMapChannels(float** table, int32_t channels, uint32_t mask, uint32_t n, float* scratch) {
    // Only the first eight positions can be mapped. A mask such as 0x787 keeps 4 of its 7 channels
    // here and is refused.
    if (std::popcount(mask & kMappedPositions) != channels) {
        return kOrvixErrRange;
    }
    Table mapped = byPosition(table, mask, n);
    if (has(mask, kRear)) {
        mapped = foldRear(mapped, channels, mask, n, scratch);
    }
    std::copy(mapped.begin(), mapped.end(), table);
    return kOrvixOk;
}

OrvixResult orvixDownmixToStereo(const float* const* in, float* const* out, int32_t channels, uint32_t mask, float gain,
                                 int32_t n, float* silence) {
    // The input is walked by the bits of the mask, so a count that disagrees with them could lead
    // past its end.
    if (std::popcount(mask) != channels) {
        return kOrvixErrRange;
    }
    const size_t frames = std::max(n, 0);
    // The buffer stands in for every absent channel, so it must not be one of the inputs or
    // outputs.
    orvixVecZero(silence, frames);
    const Sources sources = sourcesOf(in, mask, silence);
    if (channels >= kChannels70 && hasHeights(mask)) {
        mix(sources, out, kWithHeights.shared, gain, frames, [](const Side& side, size_t i) {
            // Here the heights weigh as much as the front channels; in the other branch the extra
            // channels only get the shared gain.
            return kWithHeights.main * (side.extra[i] + side.main[i]) + kWithHeights.shared * side.rear[i];
        });
    } else {
        const MixGains gains = channels >= kChannels70 ? kWithSides : kUpToSixChannels;
        mix(sources, out, gains.shared, gain, frames, [gains](const Side& side, size_t i) {
            // For 5.1 with every input at 1.0, a side gets 0.7072 + 0.5 from its front and
            // surround and 1.0 from centre and LFE, about 2.207 in all. Nothing here limits the
            // sum to 1.
            return gains.shared * (side.extra[i] + side.rear[i]) + gains.main * side.main[i];
        });
    }
    return kOrvixOk;
}
