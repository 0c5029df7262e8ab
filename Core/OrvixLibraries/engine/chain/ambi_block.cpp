// Life and parameters of the Ambi block; ambi_steps.cpp builds and runs its two sides.
#include "engine/chain/ambi_block.h"

#include <algorithm>
#include <cstring>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/tuning/builtin_tunings.h"
#include "engine/chain/tuning_table.h"
#include "engine/dsp/fixed_point.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"

namespace {

// The size that a caller's block must have. The assertion below stops the build when the pieces
// outgrow it, so a larger piece means raising this number, and with it what orvixAmbiGetMemorySize
// answers.
constexpr uint32_t kMemorySize = 1808596;
constexpr uint32_t kInitialRate = 48000;
constexpr uint32_t kDefaultFilterSet = 2;

// These values index both kPieceBytes and the allocation list, so a new piece goes into the same
// place in each. The record stays first: releaseAll walks backwards and frees it last.
enum Piece : size_t {
    kRecord,
    kRenderer,
    kRenderConfig,
    kOutputStage,
    kOutputConfig,
    kCompiler,
    kCompilerConfig,
    kChan,
    kDevp,
    kParams,
    kPieces
};

/// Each with the room to align it.
constexpr std::array<uint32_t, kPieces> kPieceBytes = {
    sizeof(OrvixAmbiBlock) + kOrvixAlignment,          kOrvixAmbiRendererBytes + kAmbiAlignment,
    sizeof(AmbiRenderConfig) + kAmbiAlignment,         kOrvixAmbiOutputStageBytes + kAmbiAlignment,
    sizeof(AmbiOutputConfig) + kAmbiAlignment,         kAmbiTuningCompilerBytes + kAmbiAlignment,
    sizeof(AmbiTuningCompilerConfig) + kAmbiAlignment, kOrvixAmbiChanBytes + kAmbiAlignment,
    kOrvixAmbiDeviceTuningBytes + kAmbiAlignment,      sizeof(OrvixAmbiParams) + kOrvixAlignment,
};

// Rounds each piece up by itself, because the padding between pieces adds to the total. The
// leading kOrvixAlignment covers a caller block that starts unaligned.
constexpr uint32_t bytesInCallerBlock() {
    uint32_t total = kOrvixAlignment;
    for (const uint32_t bytes : kPieceBytes) {
        total += orvixAlignSize(bytes);
    }
    return total;
}
static_assert(bytesInCallerBlock() <= kMemorySize);

using Allocations = std::array<void*, kPieces>;

/// Takes a copy, since the list lies in one of the pieces.
void releaseAll(Allocations allocations, const OrvixAllocator* allocator) {
    if (allocator == nullptr || allocator->release == nullptr) {
        return;
    }
    // Null entries are skipped, which lets allocateAll call this with a list that is only partly
    // filled.
    for (auto piece = allocations.rbegin(); piece != allocations.rend(); ++piece) {
        if (*piece != nullptr) {
            allocator->release(*piece, allocator->ctx);
        }
    }
}

// Expects a list of nulls. When piece 3 fails, entries 0 to 2 are released, while entries 3 to 9
// are null and skipped.
bool allocateAll(Allocations& allocations, const OrvixAllocator& allocator) {
    for (size_t piece = 0; piece < kPieces; ++piece) {
        allocations[piece] = allocator.alloc(kPieceBytes[piece], nullptr, allocator.ctx);
        if (allocations[piece] == nullptr) {
            releaseAll(allocations, &allocator);
            return false;
        }
    }
    return true;
}

// Places the objects at aligned addresses inside the raw pieces, while `allocations` keeps the raw
// pointers, since those are what the allocator takes back. The compiler, chan and devp pieces get
// no constructor here. Members without an initialiser start at zero, so nothing counts as compiled
// yet.
OrvixAmbiBlock* layOut(const Allocations& memory) {
    return new (orvixAlignUp(memory[kRecord])) OrvixAmbiBlock{
        .renderer = new (ambiAlignUp(memory[kRenderer])) AmbiRenderer{},
        .renderConfig = new (ambiAlignUp(memory[kRenderConfig])) AmbiRenderConfig{},
        .outputStage = new (ambiAlignUp(memory[kOutputStage])) AmbiOutputStage{},
        .outputConfig = new (ambiAlignUp(memory[kOutputConfig])) AmbiOutputConfig{},
        .compiler = ambiAlignUp(memory[kCompiler]),
        .compilerConfig = new (ambiAlignUp(memory[kCompilerConfig])) AmbiTuningCompilerConfig{},
        .chan = ambiAlignUp(memory[kChan]),
        .devp = ambiAlignUp(memory[kDevp]),
        .params = new (orvixAlignUp(memory[kParams])) OrvixAmbiParams{.outputGain = kOrvixUnityQ15},
        .allocations = memory,
        .outputLayout = kOrvixMaskStereo,
        .filterSetChoice = kDefaultFilterSet,
    };
}

/// A side that is not built has nothing to release, reset or adjust.
OrvixResult unlessUnbuilt(QorAmbiResult result) {
    return result == kAmbiNotInitialised ? kOrvixOk : result;
}

/// The correction in the last two rooms depends on the device.
void deviceChanged(OrvixAmbiBlock* block) {
    if (block->params->roomIndex >= kOrvixAmbiRoomCentreReplaced) {
        block->renderDirty = 1;
    }
}

struct Word {
    uint32_t OrvixAmbiParams::*member;
    OrvixResult (*set)(OrvixAmbiBlock*, uint32_t);
};

/// In the order of their ids.
constexpr Word kWords[] = {
    {&OrvixAmbiParams::enable, orvixAmbiSetEnable},
    {&OrvixAmbiParams::outputGain, orvixAmbiSetOutputGain},
    {&OrvixAmbiParams::roomIndex, orvixAmbiSetRoomIndex},
    {&OrvixAmbiParams::stereoMode, orvixAmbiSetStereoMode},
    {&OrvixAmbiParams::deviceEnable, orvixAmbiSetDeviceEnable},
};

// An id below kOrvixParamAmbiEnable gives a negative difference that turns into a huge unsigned
// value, so one comparison covers both ends. With five words, differences 0 to 4 pass.
bool isWord(OrvixParamId id) {
    return id - kOrvixParamAmbiEnable < std::size(kWords);
}

const Word& wordOf(OrvixParamId id) {
    return kWords[id - kOrvixParamAmbiEnable];
}

// A refused value returns before the write, so the old one stays. The result of the lookup is used
// unchecked, which means that each id in kWords needs an entry in the tuning table.
OrvixResult storeWord(OrvixAmbiBlock* block, OrvixParamId id, uint32_t value) {
    if (block == nullptr) {
        return kOrvixErrArgument;
    }
    if (const OrvixTuningEntry* entry = orvixFindTuningEntry(id); !entry->accepts(value)) {
        return entry->refusal;
    }
    block->params->*wordOf(id).member = value;
    return kOrvixOk;
}

// Tests for null itself because orvixAmbiBlockGetParam would answer kOrvixErrNullInstance, where
// the getters promise kOrvixErrArgument.
OrvixResult readWord(const OrvixAmbiBlock* block, OrvixParamId id, uint32_t* out) {
    return block == nullptr ? kOrvixErrArgument : orvixAmbiBlockGetParam(block, id, out);
}

}  // namespace

uint32_t orvixAmbiGetMemorySize() {
    return kMemorySize;
}

OrvixResult orvixAmbiBlockCreate(OrvixAmbiBlock** out, void* block, const OrvixAllocator* allocator) {
    if (block == nullptr && allocator == nullptr) {
        return kOrvixErrNoMemory;
    }
    // Lives on the stack, as it is needed only while the pieces are cut from the caller's block.
    // When an allocator is given, that one is used and `block` is ignored.
    OrvixBumpBlock bump{reinterpret_cast<uintptr_t>(block), kMemorySize};
    Allocations allocations{};
    if (!allocateAll(allocations, allocator != nullptr ? *allocator : OrvixAllocator{orvixBumpAlloc, nullptr, &bump})) {
        return kOrvixErrNoMemory;
    }
    *out = layOut(allocations);
    // Fills the three configurations and marks both sides dirty; nothing is compiled yet. This
    // relies on layOut leaving a configuration that differs from this format, because an equal one
    // would return early.
    ORVIX_RETURN_IF_FAILED(orvixAmbiSetRate(*out, kInitialRate, kOrvixBlockFrames));
    return orvixAmbiSetDeviceTuning(*out, &ambiDefaultDeviceTuning);
}

OrvixResult orvixAmbiBlockFree(OrvixAmbiBlock* block, const OrvixAllocator* allocator) {
    if (block == nullptr) {
        return kOrvixErrNoMemory;
    }
    // The compiler and both sides are shut down while their memory still exists. A step that fails
    // returns at once, with the memory still held.
    ORVIX_RETURN_IF_FAILED(ambiTuningCompilerDeinit(block->compiler));
    ORVIX_RETURN_IF_FAILED(unlessUnbuilt(ambiOutputDeinit(block->outputStage)));
    ORVIX_RETURN_IF_FAILED(unlessUnbuilt(ambiRenderDeinit(block->renderer)));
    releaseAll(block->allocations, allocator);
    return kOrvixOk;
}

OrvixResult orvixAmbiBlockReset(OrvixAmbiBlock* block) {
    if (block == nullptr) {
        return kOrvixErrArgument;
    }
    ORVIX_RETURN_IF_FAILED(unlessUnbuilt(ambiOutputReset(block->outputStage)));
    return unlessUnbuilt(ambiRenderReset(block->renderer));
}

OrvixResult orvixAmbiSetRate(OrvixAmbiBlock* block, uint32_t rate, uint32_t blockSize) {
    if (block == nullptr) {
        return kOrvixErrArgument;
    }
    // An unchanged format returns early, so that compiled tunings and running filters survive a
    // repeated call.
    if (rate == block->renderConfig->sampleRate && blockSize == block->renderConfig->blockSize) {
        return kOrvixOk;
    }
    *block->renderConfig = {rate, blockSize};
    *block->outputConfig = {rate, blockSize, 0};
    *block->compilerConfig = {rate};
    // The compiler is initialised for one rate, so it and the device tuning must be done again.
    // `chanReady` is left alone: a rebuild compiles `chan` anew whatever the flag says.
    block->compilerReady = block->devpReady = false;
    block->renderDirty = block->outputDirty = 1;
    return kOrvixOk;
}

OrvixResult orvixAmbiSetOutputLayout(OrvixAmbiBlock* block, uint32_t layout) {
    block->outputLayout = layout;
    block->renderDirty = 1;
    return kOrvixOk;
}

OrvixResult orvixAmbiBlockGetParam(const OrvixAmbiBlock* block, OrvixParamId id, void* out) {
    if (out == nullptr) {
        return kOrvixErrArgument;
    }
    if (block == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (isWord(id)) {
        orvixWriteValue(out, block->params->*wordOf(id).member);
    } else if (id == kOrvixParamAmbiAll) {
        orvixWriteValue(out, *block->params);
    }
    // The device tuning can be set but not read back: `out` stays untouched and the caller gets a
    // warning.
    return id == kOrvixParamAmbiDeviceTuning ? kOrvixWarnNotReadable : kOrvixOk;
}

OrvixResult orvixAmbiBlockSetParam(OrvixAmbiBlock* block, OrvixParamId id, const void* value) {
    if (block == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (isWord(id)) {
        return wordOf(id).set(block, orvixReadValue<uint32_t>(value));
    }
    if (id == kOrvixParamAmbiDeviceTuning) {
        return orvixAmbiSetDeviceTuning(block, value);
    }
    if (id == kOrvixParamAmbiAll) {
        const auto params = orvixReadValue<OrvixAmbiParams>(value);
        // Goes through the setters instead of copying the struct, so that each word gets its range
        // check and its dirty mark. The first refusal ends the loop with the earlier words already
        // stored: a bad roomIndex leaves the new enable and outputGain beside the old values of
        // the other three.
        for (const Word& word : kWords) {
            ORVIX_RETURN_IF_FAILED(word.set(block, params.*word.member));
        }
    }
    return kOrvixOk;
}

OrvixResult orvixAmbiSetEnable(OrvixAmbiBlock* block, uint32_t value) {
    // Marks no side dirty, so built filters are kept when the word changes.
    return storeWord(block, kOrvixParamAmbiEnable, value);
}

OrvixResult orvixAmbiSetOutputGain(OrvixAmbiBlock* block, uint32_t q15) {
    ORVIX_RETURN_IF_FAILED(storeWord(block, kOrvixParamAmbiOutputGain, q15));
    // A built renderer takes the gain at once, without a rebuild. Before the first build the
    // stored word is enough, because orvixAmbiBlockRebuild ends by applying it.
    return unlessUnbuilt(ambiRenderSetOutputGain(block->renderer, orvixGainFromQ15(static_cast<int32_t>(q15))));
}

OrvixResult orvixAmbiSetRoomIndex(OrvixAmbiBlock* block, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(storeWord(block, kOrvixParamAmbiRoomIndex, value));
    // The room decides which tuning orvixAmbiChooseTuning picks, so the renderer has to be built
    // again.
    block->renderDirty = 1;
    return kOrvixOk;
}

OrvixResult orvixAmbiSetStereoMode(OrvixAmbiBlock* block, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(storeWord(block, kOrvixParamAmbiStereoMode, value));
    block->renderDirty = 1;
    return kOrvixOk;
}

OrvixResult orvixAmbiSetDeviceEnable(OrvixAmbiBlock* block, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(storeWord(block, kOrvixParamAmbiDeviceEnable, value));
    // In rooms 0 to 2 the renderer's build does not depend on this word, so it is left as it is. A
    // later change to room 3 or 4 marks the renderer dirty anyway.
    deviceChanged(block);
    return kOrvixOk;
}

OrvixResult orvixAmbiSetDeviceTuning(OrvixAmbiBlock* block, const void* chunk) {
    if (block == nullptr) {
        return kOrvixErrArgument;
    }
    // Even a chunk that is refused or empty has the sides rebuilt, from whatever tuning is stored then.
    const uint32_t size = ambiChunkSize(chunk);
    block->outputDirty = 1;
    deviceChanged(block);
    // Must come before the copy, because the size is read from the chunk itself and `deviceTuning`
    // holds 1080 bytes: a size of 1080 just fits, 1084 is refused.
    if (size > kOrvixAmbiDeviceTuningBytes) {
        return kOrvixErrAmbiDeviceTuning;
    }
    if (size == 0) {
        return kOrvixOk;  // The stored tuning stays: an exported state without a device tuning must import.
    }
    // Clearing first keeps the end of a longer earlier chunk from staying behind a shorter one.
    // After a chunk of 1000 bytes and then one of 400, bytes 400 to 1079 are zero.
    block->deviceTuning.fill(0);
    std::memcpy(block->deviceTuning.data(), chunk, size);
    // Only a copied chunk makes `devp` stale. After an empty or refused one the output stage is
    // rebuilt from the `devp` that is already compiled, if there is one.
    block->devpReady = false;
    return kOrvixOk;
}

OrvixResult orvixAmbiGetEnable(const OrvixAmbiBlock* block, uint32_t* out) {
    return readWord(block, kOrvixParamAmbiEnable, out);
}

OrvixResult orvixAmbiGetOutputGain(const OrvixAmbiBlock* block, uint32_t* out) {
    return readWord(block, kOrvixParamAmbiOutputGain, out);
}

OrvixResult orvixAmbiGetRoomIndex(const OrvixAmbiBlock* block, uint32_t* out) {
    return readWord(block, kOrvixParamAmbiRoomIndex, out);
}

OrvixResult orvixAmbiGetStereoMode(const OrvixAmbiBlock* block, uint32_t* out) {
    return readWord(block, kOrvixParamAmbiStereoMode, out);
}

OrvixResult orvixAmbiGetDeviceEnable(const OrvixAmbiBlock* block, uint32_t* out) {
    return readWord(block, kOrvixParamAmbiDeviceEnable, out);
}
