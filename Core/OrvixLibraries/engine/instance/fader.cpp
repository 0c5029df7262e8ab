/*
 * Fades a block of audio out, holds it at a very low level and fades it in again, driven by a
 * counter that goes down by one with each block processed. The phase is not stored but derived
 * from the counter, the mode and the lengths of the parts. Setting the mode loads the counter from
 * the lengths, so those are to be set first. A separate flag marks that the mute point, where the
 * fade-in begins, is still to come, so it can be taken once.
 */
#include "engine/instance/fader.h"

#include <cmath>

namespace {

constexpr uint16_t kDecades = 6;
constexpr float kFloor = 1e-6F;

OrvixFaderPhase phaseOfFadeOut(int64_t blocksLeft, const OrvixFader& fader) {
    // The first block of the fade has a phase of its own, because its gain starts from a preset
    // value and not from the previous block.
    if (blocksLeft > fader.fadeOutBlocks) {
        return kOrvixPhaseIdle;
    }
    return blocksLeft == fader.fadeOutBlocks ? kOrvixPhaseLoaded : kOrvixPhaseFadingOut;
}

/// Where two phases fall on one count, because a part of the cycle has no length, the later phase is the one.
OrvixFaderPhase phaseOf(const OrvixFader& fader) {
    // Without a fade-in to follow, a counter of 0 means the fade is over, and the signal stays
    // muted.
    if (fader.mode == kOrvixFaderOutOnly) {
        return fader.counter == 0 ? kOrvixPhaseMuted : phaseOfFadeOut(fader.counter, fader);
    }
    // With a fade-in of no length the counter is already 0 at the mute point, so the flag keeps
    // that point from passing as idle.
    if (fader.counter == 0 && !fader.mutePointDue) {
        return kOrvixPhaseIdle;
    }
    // Fade-out 2, hold 1 and fade-in 2 start the counter at 5. Counts 5 to 0 then give loaded,
    // fading out, faded out, mute point, fading in and idle.
    const int64_t toMutePoint = int64_t{fader.counter} - fader.fadeInBlocks;
    if (toMutePoint <= 0) {
        return toMutePoint == 0 ? kOrvixPhaseMutePoint : kOrvixPhaseFadingIn;
    }
    const int64_t toHold = toMutePoint - fader.holdBlocks;
    if (toHold <= 0) {
        return toHold == 0 ? kOrvixPhaseFadedOut : kOrvixPhaseMuted;
    }
    return phaseOfFadeOut(toHold, fader);
}

/// The per-sample factor that covers `decades` over the given length.
float stepFor(float decades, int32_t blocks, int32_t blockSize) {
    // Six decades down over 10 blocks of 100 samples give 10^(-6 / 1000), about 0.98628 per
    // sample. Both lengths must be above zero, which the callers check. Multiplying them as floats
    // avoids integer overflow.
    return std::pow(10.0F, decades / (static_cast<float>(blocks) * static_cast<float>(blockSize)));
}

/// Sample k is scaled by gain * step^(k + 1); returns the last of these gains.
float ramp(float* const* channels, uint32_t channelCount, int32_t frames, float gain, float step) {
    for (int32_t k = 0; k < frames; ++k) {
        // The gain moves once per frame, so all channels of a frame get the same one.
        gain *= step;
        for (uint32_t channel = 0; channel < channelCount; ++channel) {
            channels[channel][k] *= gain;
        }
    }
    return gain;
}

OrvixResult report(uint32_t value, uint32_t* out) {
    if (out == nullptr) {
        return kOrvixErrArgument;
    }
    *out = value;
    return kOrvixOk;
}

}  // namespace

uint32_t orvixFaderGetSize() {
    return sizeof(OrvixFader);
}

OrvixResult orvixFaderInit(OrvixFader* fader) {
    if (fader == nullptr) {
        return kOrvixErrArgument;
    }
    *fader = {.decades = kDecades,
              .fadeOutStep = 1.0F,
              .fadeOutStart = 1.0F,
              .fadeInStep = 1.0F,
              .fadeInStart = 1.0F,
              .floor = kFloor,
              .gain = 1.0F,
              .mode = kOrvixFaderOutAndIn};
    return kOrvixOk;
}

OrvixResult orvixFaderSetMode(OrvixFader* fader, uint32_t mode) {
    if (fader == nullptr || mode > kOrvixFaderOutOnly) {
        return kOrvixErrArgument;
    }
    // The lengths are read at this moment. A later change of the fade-out or hold length does not
    // reload the counter.
    const uint32_t blocksByMode[] = {0, fader->fadeOutBlocks + fader->holdBlocks + fader->fadeInBlocks,
                                     fader->fadeInBlocks, fader->fadeOutBlocks};
    fader->mode = mode;
    fader->counter = static_cast<int32_t>(blocksByMode[mode]);
    fader->mutePointDue = mode == kOrvixFaderOutAndIn;
    return kOrvixOk;
}

OrvixResult orvixFaderSetFadeOut(OrvixFader* fader, int32_t blocks, int32_t blockSize) {
    if (fader == nullptr || blocks < 0 || blockSize < 0) {
        return kOrvixErrArgument;
    }
    fader->fadeOutBlocks = blocks;
    fader->fadeOutBlockSize = blockSize;
    // A length of zero would divide by zero in the step, so the former step is kept.
    if (blocks > 0 && blockSize > 0) {
        fader->fadeOutStep = stepFor(-static_cast<float>(fader->decades), blocks, blockSize);
        fader->fadeOutStart = fader->fadeOutStep;
    }
    return kOrvixOk;
}

OrvixResult orvixFaderSetFadeIn(OrvixFader* fader, int32_t blocks, int32_t blockSize) {
    if (fader == nullptr || blocks < 0 || blockSize < 0) {
        return kOrvixErrArgument;
    }
    // The phase must be judged with the old length, before it is replaced below. Its test also
    // covers a mute point that has already been taken, and a mode that starts with the fade-in.
    if (fader->mutePointDue || phaseOf(*fader) == kOrvixPhaseMutePoint) {
        // The counter includes the fade-in that is still to come; the distance to the mute point must not change.
        fader->counter += blocks - static_cast<int32_t>(fader->fadeInBlocks);
    }
    fader->fadeInBlocks = blocks;
    fader->fadeInBlockSize = blockSize;
    if (blocks > 0 && blockSize > 0) {
        fader->fadeInStep = stepFor(fader->decades, blocks, blockSize);
        // The ramp multiplies before it scales, so dividing by one step puts the first sample
        // exactly at the floor.
        fader->fadeInStart = fader->floor / fader->fadeInStep;
    }
    return kOrvixOk;
}

OrvixResult orvixFaderSetHold(OrvixFader* fader, int32_t blocks) {
    if (fader == nullptr || blocks < 0) {
        return kOrvixErrArgument;
    }
    fader->holdBlocks = blocks;
    return kOrvixOk;
}

OrvixResult orvixFaderGetFadeOut(const OrvixFader* fader, uint32_t* blocks, uint32_t* blockSize) {
    if (fader == nullptr || blocks == nullptr || blockSize == nullptr) {
        return kOrvixErrArgument;
    }
    *blocks = fader->fadeOutBlocks;
    *blockSize = fader->fadeOutBlockSize;
    return kOrvixOk;
}

OrvixResult orvixFaderGetFadeIn(const OrvixFader* fader, uint32_t* blocks, uint32_t* blockSize) {
    if (fader == nullptr || blocks == nullptr || blockSize == nullptr) {
        return kOrvixErrArgument;
    }
    *blocks = fader->fadeInBlocks;
    *blockSize = fader->fadeInBlockSize;
    return kOrvixOk;
}

OrvixResult orvixFaderGetHold(const OrvixFader* fader, uint32_t* blocks) {
    return fader == nullptr ? kOrvixErrArgument : report(fader->holdBlocks, blocks);
}

OrvixResult orvixFaderGetPhase(const OrvixFader* fader, uint32_t* phase) {
    return fader == nullptr ? kOrvixErrArgument : report(phaseOf(*fader), phase);
}

bool orvixFaderTakeMutePoint(OrvixFader* fader) {
    // This has to be called before the block at the mute point is processed, because
    // orvixFaderApply clears the flag too. The fader must not be null.
    if (!fader->mutePointDue || phaseOf(*fader) != kOrvixPhaseMutePoint) {
        return false;
    }
    fader->mutePointDue = false;
    return true;
}

OrvixResult orvixFaderApply(OrvixFader* fader, float* const* channels, uint32_t channelCount, int32_t frames) {
    if (fader == nullptr || channels == nullptr || frames < 1) {
        return kOrvixErrArgument;
    }
    const OrvixFaderPhase phase = phaseOf(*fader);
    switch (phase) {
        case kOrvixPhaseIdle:
            // An idle block leaves both the samples and the counter as they are.
            return kOrvixOk;
        case kOrvixPhaseLoaded:
        case kOrvixPhaseFadingOut:
            // The step was computed for this block size, so another size would end the fade at the
            // wrong level. The refusal comes before gain and counter change.
            if (static_cast<uint32_t>(frames) != fader->fadeOutBlockSize) {
                return kOrvixErrArgument;
            }
            fader->gain = ramp(channels, channelCount, frames,
                               phase == kOrvixPhaseLoaded ? fader->fadeOutStart : fader->gain, fader->fadeOutStep);
            break;
        case kOrvixPhaseFadedOut:
        case kOrvixPhaseMuted:
            // A step of 1 holds the gain at the floor, so muted means scaled by 1e-6, not zeroed.
            // The result is not needed, as the fade-in starts from its own preset gain.
            ramp(channels, channelCount, frames, fader->floor, 1.0F);
            break;
        case kOrvixPhaseMutePoint:
        case kOrvixPhaseFadingIn:
            // A fade-in of no length has nothing to ramp, so the block passes unscaled and its
            // size does not matter.
            if (fader->counter > 0) {
                if (static_cast<uint32_t>(frames) != fader->fadeInBlockSize) {
                    return kOrvixErrArgument;
                }
                fader->gain = ramp(channels, channelCount, frames,
                                   phase == kOrvixPhaseMutePoint ? fader->fadeInStart : fader->gain, fader->fadeInStep);
            }
            fader->mutePointDue = false;
            break;
    }
    // The counter stops at 0, which keeps a finished fade-out muted until the mode is set again.
    if (fader->counter > 0) {
        --fader->counter;
    }
    return kOrvixOk;
}
