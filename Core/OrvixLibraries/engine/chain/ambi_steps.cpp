// The two sides of the Ambi block: choosing and compiling their tunings, building them and running them.
#include <bit>
#include <cstring>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "engine/ambi/tuning/eq_fold.h"
#include "engine/chain/ambi_block.h"
#include "engine/dsp/result_check.h"

namespace {

// Indices of the built-in tunings.
constexpr uint32_t kUpmixSet1Tunings = 0;  ///< Front, then wide.
constexpr uint32_t kUpmixSet2Tunings = 2;
// Rooms 0 to 2 take indices 4 to 6, and the dry tuning follows at 7. Rooms 3 and 4 have no entry
// of their own and share the dry one.
constexpr uint32_t kRoomTunings = 4;  ///< In the order of OrvixAmbiRoom.
constexpr uint32_t kDryTuning = 7;

/// The filter set that a change of the choice selects in the running renderer at once.
constexpr uint32_t kSecondFilterSet = 2;

// Must not be smaller than the input count, because renderMapped spots a missing input by
// comparing the two: with 8 inputs, 13 is out of range and yields a null pointer.
constexpr uint8_t kNoInput = 13;
constexpr uint32_t kScratchSlack = 144;

/// A speaker code's bit in the speaker mask, by the code's index.
constexpr uint32_t ambiSpeakerCodeMasks[] = {0,     0x1,   0x2,   0x4,    0x8,    0x10,   0x40,   0x80, 0x100,
                                             0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0};
constexpr uint32_t ambiSpeakerCodeMasksKind2[] = {0, 0x20, 0x10000, 0};

// The top byte is the kind and the low 24 bits are the index. Code 0x00000006 gives 0x40, and
// 0x02000001 gives 0x20, the bit that the first table leaves out. An unknown code gives 0, which
// mapChannels treats as a speaker without input.
uint32_t maskBitOf(uint32_t speakerCode) {
    const uint32_t kind = speakerCode >> 24;
    const uint32_t index = speakerCode & 0xFFFFFF;
    if (kind == 0 && index < std::size(ambiSpeakerCodeMasks)) {
        return ambiSpeakerCodeMasks[index];
    }
    return kind == 2 && index < std::size(ambiSpeakerCodeMasksKind2) ? ambiSpeakerCodeMasksKind2[index] : 0;
}

OrvixResult mapChannels(OrvixAmbiBlock* block, const AmbiSpacChunk* tuning, uint32_t speakerMask) {
    AmbiSpatialInfo info{};
    ORVIX_RETURN_IF_FAILED(ambiTuningGetSpatialInfo(tuning, &info));
    // `channelMap` has 18 entries, so a larger tuning is refused before the count or the map
    // changes.
    if (info.channelCount > kOrvixAmbiMaxTuningChannels) {
        return kOrvixErrOutOfMemory;
    }
    block->tuningChannelCount = info.channelCount;
    for (uint32_t j = 0; j < info.channelCount; ++j) {
        const uint32_t bit = maskBitOf(info.speakerCodes[j]);
        // Inputs come in the order of their mask bits, so an input's index is the number of set
        // bits below its own. With mask 0x33, bit 0x10 has two set bits below it and maps to input
        // 2, while bit 0x4 is absent and maps to kNoInput. A bit of 0 fails the test first, so
        // `bit - 1` never wraps.
        block->channelMap[j] = (speakerMask & bit) != 0 ? std::popcount(speakerMask & (bit - 1)) : kNoInput;
    }
    return kOrvixOk;
}

OrvixResult prepareCompiler(OrvixAmbiBlock* block) {
    if (!block->compilerReady) {
        ORVIX_RETURN_IF_FAILED(ambiTuningCompilerInit(block->compiler, block->compilerConfig));
        // Set only after success, so a failed initialisation is tried again at the next use.
        block->compilerReady = true;
    }
    return kOrvixOk;
}

OrvixResult compileSpatial(OrvixAmbiBlock* block, const void* tuning) {
    // Cleared before anything can fail, so that a compile that breaks off does not leave `chan`
    // marked as usable.
    block->chanReady = false;
    uint64_t size = 0;
    ORVIX_RETURN_IF_FAILED(prepareCompiler(block));
    ORVIX_RETURN_IF_FAILED(ambiTuningGetSpatialSize(block->compiler, tuning, &size));
    // The memory for `chan` was fixed at creation, so the size is checked before the compiler
    // writes.
    if (size > kOrvixAmbiChanBytes) {
        return kOrvixErrOutOfMemory;
    }
    ORVIX_RETURN_IF_FAILED(ambiTuningCompileSpatial(block->compiler, tuning, block->chan));
    block->chanReady = true;
    return kOrvixOk;
}

OrvixResult compileDevice(OrvixAmbiBlock* block) {
    // The output-stage rebuild and the latency query share this result; whichever comes first does
    // the compiling.
    if (block->devpReady) {
        return kOrvixOk;
    }
    uint64_t size = 0;
    ORVIX_RETURN_IF_FAILED(prepareCompiler(block));
    ORVIX_RETURN_IF_FAILED(ambiTuningGetDeviceSize(block->compiler, block->deviceTuning.data(), &size));
    if (size > kOrvixAmbiDeviceTuningBytes) {
        return kOrvixErrOutOfMemory;
    }
    ORVIX_RETURN_IF_FAILED(ambiTuningCompileDevice(block->compiler, block->deviceTuning.data(), block->devp));
    block->devpReady = true;
    return kOrvixOk;
}

/// The dry tuning with the inverse of the device's canceller folded in, or as it is where there is no such inverse.
/// The copy is needed only until it is compiled, so it borrows the memory behind the head of the released renderer.
const void* correctedTuning(OrvixAmbiBlock* block, void* scratch) {
    static_assert(sizeof(AmbiRenderer) + kAmbiSurroundTuningBytes <= kOrvixAmbiRendererBytes);
    const AmbiSpacChunk* plain = ambiBuiltinTunings()[kDryTuning];
    const uint32_t* canceller = nullptr;
    alignas(kAmbiAlignment) float response[kAmbiEqFoldLength];
    // The order matters: the chunk is validated before it is searched, and the response is built
    // from the `canceller` that the search found. The first failure skips the rest.
    if (ambiTuningValidateRdev(block->deviceTuning.data()) != kAmbiOk ||
        ambiTuningFindCrosstalkChunk(block->deviceTuning.data(), &canceller) != kAmbiOk ||
        ambiEqFoldBuildResponse(response, canceller, ambiAlignUp(scratch)) != kAmbiOk) {
        return plain;
    }
    void* copy = std::memcpy(ambiDataBehind<std::byte>(block->renderer), plain, kAmbiSurroundTuningBytes);
    // Only rooms 3 and 4 lead to the dry tuning with a correction, so testing for room 3 is enough
    // to tell them apart.
    const auto fold = block->params->roomIndex == kOrvixAmbiRoomCentreReplaced ? ambiEqFoldReplace : ambiEqFoldConvolve;
    fold(copy, kAmbiEqFoldLength, response, response);
    return copy;
}

OrvixResult rebuildOutputStage(OrvixAmbiBlock* block) {
    ambiOutputDeinit(block->outputStage);  // Fails only when there is nothing to release.
    size_t size = 0;
    ORVIX_RETURN_IF_FAILED(compileDevice(block));
    ORVIX_RETURN_IF_FAILED(ambiOutputGetSize(block->outputConfig, block->devp, &size));
    if (size > kOrvixAmbiOutputStageBytes) {
        return kOrvixErrOutOfMemory;
    }
    return ambiOutputInit(block->outputStage, block->outputConfig, block->devp);
}

QorAmbiResult renderMapped(OrvixAmbiBlock* block, float* const* inputs, uint32_t channelCount, float* const* outputs) {
    std::array<const float*, kOrvixAmbiMaxTuningChannels> mapped{};
    for (uint32_t j = 0; j < block->tuningChannelCount; ++j) {
        mapped[j] = block->channelMap[j] < channelCount ? inputs[block->channelMap[j]] : nullptr;
    }
    // Passes the tuning's channel count, not the stream's: the array follows the tuning's order,
    // with null where the stream has no such speaker.
    return ambiRenderProcess(block->renderer, mapped.data(), static_cast<int32_t>(block->tuningChannelCount), outputs);
}

QorAmbiResult renderUpmixed(OrvixAmbiBlock* block, float* const* inputs, float* const* outputs) {
    ambiRenderUpmixStereo(block->renderer, inputs[0], inputs[1]);  // Without an upmix, only the tails sound.
    return ambiRenderProcess(block->renderer, nullptr, 0, outputs);
}

OrvixResult resultOfStep(QorAmbiResult result) {
    switch (result) {
        case kAmbiOk:
            return kOrvixOk;
        case kAmbiBadInputCount:
            return kOrvixErrAmbiChannelCount;
        case kAmbiNotInTuning:
            return kOrvixErrAmbiFilterSet;
        // All other failures share one code, so the caller cannot tell them apart.
        default:
            return kOrvixErrAmbiProcess;
    }
}

}  // namespace

uint32_t orvixAmbiGetScratchSize() {
    // The slack is there because correctedTuning aligns the scratch pointer upwards before use,
    // which costs some bytes at the front.
    return kAmbiEqFoldWorkspaceBytes + kScratchSlack;
}

uint32_t orvixAmbiChooseTuning(OrvixAmbiBlock* block, uint32_t channelCount) {
    const OrvixAmbiParams& params = *block->params;
    // Read before the choice is put back to 2, since the last line still needs the old value.
    const bool firstSet = block->filterSetChoice == 1;
    const bool stereo = channelCount == 2;
    if (stereo && (params.stereoMode == kOrvixAmbiStereoFront || params.stereoMode == kOrvixAmbiStereoWide)) {
        // Front is mode 1 and wide is mode 2, so subtracting the front mode gives 0 or 1. Wide
        // with set 2 gives 2 + 2 - 1 = 3, and front with set 1 gives 0 + 1 - 1 = 0.
        return (firstSet ? kUpmixSet1Tunings : kUpmixSet2Tunings) + params.stereoMode - kOrvixAmbiStereoFront;
    }
    block->filterSetChoice = 2;
    if (stereo) {
        return kRoomTunings;
    }
    if (params.roomIndex < kOrvixAmbiRoomCentreReplaced) {
        return kRoomTunings + params.roomIndex;
    }
    // For rooms 3 and 4, a choice of set 1 gives tuning 4 this once. The choice is 2 by then, so
    // the next rebuild gives the dry tuning, 7.
    return firstSet ? kRoomTunings : kDryTuning;
}

OrvixResult orvixAmbiSetFilterSet(OrvixAmbiBlock* block, uint32_t set) {
    if (block == nullptr || set < 1 || set > kAmbiFilterSetCount) {
        return kOrvixErrArgument;
    }
    block->filterSetChoice = set;
    // Set 2 in the running renderer, where it has one; each built-in tuning carries a single set, so this matters only
    // to a tuning with both. The choice itself takes effect at the next rebuild.
    ambiRenderSelectFilterSet(block->renderer, kSecondFilterSet);
    // Overwrites `chan`, which does not disturb a later rebuild, as that compiles its own tuning
    // first.
    return compileSpatial(block, ambiBuiltinTunings()[kRoomTunings]);
}

OrvixResult orvixAmbiBlockRebuild(OrvixAmbiBlock* block, uint32_t channelCount, uint32_t speakerMask, void* scratch) {
    // The flag and the built format are recorded before any step that can fail. If this came last,
    // a tuning that does not build would be compiled again on every block.
    block->renderDirty = 0;
    block->builtChannels = channelCount;
    block->builtMask = speakerMask;
    ambiRenderDeinit(block->renderer);  // Fails only when there is nothing to release.

    // Comes before the filter set is selected below, because choosing a tuning may change
    // `filterSetChoice`.
    const uint32_t index = orvixAmbiChooseTuning(block, channelCount);
    const AmbiSpacChunk* builtIn = ambiBuiltinTunings()[index];
    const bool corrected = index == kDryTuning && block->params->deviceEnable == 1;
    // Needs the renderer released above, since correctedTuning writes into its memory. The copy
    // has to be compiled before ambiRenderInit uses that memory again.
    ORVIX_RETURN_IF_FAILED(compileSpatial(block, corrected ? correctedTuning(block, scratch) : builtIn));
    // Reads the speaker codes from the built-in tuning even when a corrected copy was compiled, so
    // the map does not depend on borrowed memory.
    ORVIX_RETURN_IF_FAILED(mapChannels(block, builtIn, speakerMask));

    size_t size = 0;
    ORVIX_RETURN_IF_FAILED(ambiRenderGetSize(block->renderConfig, block->chan, &size));
    if (size > kOrvixAmbiRendererBytes) {
        return kOrvixErrOutOfMemory;
    }
    ORVIX_RETURN_IF_FAILED(ambiRenderInit(block->renderer, block->renderConfig, block->chan));
    ORVIX_RETURN_IF_FAILED(ambiRenderSelectFilterSet(block->renderer, block->filterSetChoice));
    // The renderer has just been initialised, so the stored gain must be handed to it again.
    return orvixAmbiSetOutputGain(block, block->params->outputGain);
}

OrvixResult orvixAmbiRenderProcess(OrvixAmbiBlock* block, float* const* inputs, float* const* outputs,
                                   uint32_t* channelCount, const uint32_t* speakerMask, void* scratch) {
    // A change of the input format forces a rebuild without a dirty mark, because both the tuning
    // and the channel map depend on it.
    if (block->renderDirty == 1 || *channelCount != block->builtChannels || *speakerMask != block->builtMask) {
        ORVIX_RETURN_IF_FAILED(orvixAmbiBlockRebuild(block, *channelCount, *speakerMask, scratch));
    }
    const bool upmix = *channelCount == 2 && block->params->stereoMode != kOrvixAmbiStereoSpeakers;
    ORVIX_RETURN_IF_FAILED(resultOfStep(upmix ? renderUpmixed(block, inputs, outputs)
                                              : renderMapped(block, inputs, *channelCount, outputs)));
    *channelCount = kAmbiEarCount;
    return kOrvixOk;
}

OrvixResult orvixAmbiOutputStageProcess(OrvixAmbiBlock* block, float* const channels[2]) {
    if (block->outputDirty == 1) {
        // Cleared before the build, so that a failure is not repeated on every block.
        block->outputDirty = 0;
        ORVIX_RETURN_IF_FAILED(rebuildOutputStage(block));
    }
    return resultOfStep(ambiOutputProcess(block->outputStage, channels));
}

OrvixResult orvixAmbiGetRenderLatency(OrvixAmbiBlock* block, uint64_t* samples) {
    // All built-in tunings have the same latency in milliseconds, so whichever is compiled will do.
    if (!block->chanReady) {
        ORVIX_RETURN_IF_FAILED(compileSpatial(block, ambiBuiltinTunings()[kUpmixSet2Tunings]));
    }
    // The set asked for must be one that the compiled tuning carries, and `chan` may hold a tuning
    // of either set, depending on what was compiled last.
    const uint32_t set = ambiHasFilterSet(*static_cast<const AmbiChannelChunk*>(block->chan), 1) ? 2 : 1;
    return ambiRenderGetLatency(block->renderConfig, block->chan, set, samples);
}

OrvixResult orvixAmbiGetOutputLatency(OrvixAmbiBlock* block, uint64_t* samples) {
    *samples = 0;
    // A failure is swallowed and leaves the 0 written above. `devpReady` then stays false, so the
    // next query compiles again.
    if (compileDevice(block) == kOrvixOk) {
        ambiOutputGetLatency(block->outputConfig, block->devp, samples);
    }
    return kOrvixOk;
}
