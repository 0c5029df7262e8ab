// The Ambi block binds the spatial renderer and its output stage into the chain.
//
// Setting a parameter only marks a side as dirty; the side is built in its next processing step. A new block has built
// nothing yet, which keeps an instance that never renders cheap. A failed build is not tried again until the next
// change, and until then the step answers kOrvixErrAmbiProcess.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ambi/render/output_stage.h"
#include "engine/ambi/render/renderer.h"
#include "engine/ambi/tuning/compiler.h"
#include "engine/dsp/allocation.h"
#include "engine/orvix.h"

inline constexpr uint32_t kOrvixAmbiRendererBytes = 0x10F240;
inline constexpr uint32_t kOrvixAmbiOutputStageBytes = 473600;
inline constexpr uint32_t kOrvixAmbiChanBytes = 98616;
inline constexpr uint32_t kOrvixAmbiDeviceTuningBytes = 1080;  ///< Raw and compiled.
inline constexpr uint32_t kOrvixAmbiMaxTuningChannels = 18;

enum OrvixAmbiStereoMode : uint32_t {
    kOrvixAmbiStereoSpeakers = 0,  ///< As the front pair of a surround layout.
    kOrvixAmbiStereoFront = 1,     ///< Spread over three speakers, the outer ones at 30 degrees.
    kOrvixAmbiStereoWide = 2,      ///< The same at 60 degrees.
    kOrvixAmbiStereoSkip = 3,      ///< The chain leads stereo past the block.
};

/// The last two rooms play the dry tuning; with the device enabled, its centre channel makes up for the canceller.
enum OrvixAmbiRoom : uint32_t {
    kOrvixAmbiRoomEntertainment = 0,
    kOrvixAmbiRoomGame = 1,
    kOrvixAmbiRoomSports = 2,
    kOrvixAmbiRoomCentreReplaced = 3,
    kOrvixAmbiRoomCentreConvolved = 4,
};

struct OrvixAmbiBlock {
    AmbiRenderer* renderer;
    AmbiRenderConfig* renderConfig;
    AmbiOutputStage* outputStage;
    AmbiOutputConfig* outputConfig;
    void* compiler;
    AmbiTuningCompilerConfig* compilerConfig;
    void* chan;  ///< The compiled spatial tuning.
    void* devp;  ///< The compiled device tuning.
    OrvixAmbiParams* params;
    std::array<void*, 10> allocations;  ///< The pieces above and this record, as the allocator returned them.

    std::array<uint8_t, kOrvixAmbiMaxTuningChannels> channelMap;  ///< The chain input that feeds each tuning channel.
    bool compilerReady;                                           ///< Initialised for the current rate.
    bool chanReady;                                               ///< `chan` holds some tuning, at any rate.
    bool devpReady;                                               ///< `devp` holds the current tuning and rate.
    uint32_t renderDirty;
    uint32_t outputDirty;
    uint32_t outputLayout;  ///< Stored only.
    uint32_t tuningChannelCount;
    uint32_t filterSetChoice;  ///< 1 or 2; takes effect at the next rebuild.
    uint32_t builtChannels;    ///< The input that the renderer was last built for.
    uint32_t builtMask;
    std::array<uint32_t, kOrvixAmbiDeviceTuningBytes / sizeof(uint32_t)> deviceTuning;  ///< A raw RDEV chunk.
};

uint32_t orvixAmbiGetMemorySize();
uint32_t orvixAmbiGetScratchSize();

/// Creates the block in memory from `allocator`, or without one in `block`.
OrvixResult orvixAmbiBlockCreate(OrvixAmbiBlock** out, void* block, const OrvixAllocator* allocator);

/// With an allocator, also hands the memory back.
OrvixResult orvixAmbiBlockFree(OrvixAmbiBlock* block, const OrvixAllocator* allocator);

/// Silences the tails of both sides.
OrvixResult orvixAmbiBlockReset(OrvixAmbiBlock* block);

OrvixResult orvixAmbiSetRate(OrvixAmbiBlock* block, uint32_t rate, uint32_t blockSize);
/// Stores the choice for the next rebuild, and compiles the first surround tuning into `chan` for the latency query;
/// answers the compiler's result.
OrvixResult orvixAmbiSetFilterSet(OrvixAmbiBlock* block, uint32_t set);
OrvixResult orvixAmbiSetOutputLayout(OrvixAmbiBlock* block, uint32_t layout);

/// The ids from kOrvixParamAmbiEnable to kOrvixParamAmbiAll; others answer kOrvixOk and do nothing.
OrvixResult orvixAmbiBlockGetParam(const OrvixAmbiBlock* block, OrvixParamId id, void* out);
OrvixResult orvixAmbiBlockSetParam(OrvixAmbiBlock* block, OrvixParamId id, const void* value);

// Each answers kOrvixErrArgument for a null block, and a setter answers its id's code for a value out of range.

OrvixResult orvixAmbiSetEnable(OrvixAmbiBlock* block, uint32_t value);
OrvixResult orvixAmbiSetOutputGain(OrvixAmbiBlock* block, uint32_t q15);
OrvixResult orvixAmbiSetRoomIndex(OrvixAmbiBlock* block, uint32_t value);
OrvixResult orvixAmbiSetStereoMode(OrvixAmbiBlock* block, uint32_t value);
OrvixResult orvixAmbiSetDeviceEnable(OrvixAmbiBlock* block, uint32_t value);

/// Copies a raw RDEV chunk, which is validated when it is built; a size word of 0 keeps the stored one. Either way,
/// and also when the chunk is refused, the output stage is rebuilt, and so is the renderer in the last two rooms.
OrvixResult orvixAmbiSetDeviceTuning(OrvixAmbiBlock* block, const void* chunk);

OrvixResult orvixAmbiGetEnable(const OrvixAmbiBlock* block, uint32_t* out);
OrvixResult orvixAmbiGetOutputGain(const OrvixAmbiBlock* block, uint32_t* out);
OrvixResult orvixAmbiGetRoomIndex(const OrvixAmbiBlock* block, uint32_t* out);
OrvixResult orvixAmbiGetStereoMode(const OrvixAmbiBlock* block, uint32_t* out);
OrvixResult orvixAmbiGetDeviceEnable(const OrvixAmbiBlock* block, uint32_t* out);

/// The index of the built-in tuning for this many inputs. Only the stereo upmixes have a filter set 1, so choosing any
/// other tuning puts the filter-set choice back to 2.
uint32_t orvixAmbiChooseTuning(OrvixAmbiBlock* block, uint32_t channelCount);

/// Builds the renderer for the current parameters and this input.
OrvixResult orvixAmbiBlockRebuild(OrvixAmbiBlock* block, uint32_t channelCount, uint32_t speakerMask, void* scratch);

/// Renders one block of `*channelCount` inputs to two outputs, and sets the count to 2. Buffers are aligned to 32
/// bytes.
OrvixResult orvixAmbiRenderProcess(OrvixAmbiBlock* block, float* const* inputs, float* const* outputs,
                                   uint32_t* channelCount, const uint32_t* speakerMask, void* scratch);

/// The playback device's canceller and equaliser, in place on one block.
OrvixResult orvixAmbiOutputStageProcess(OrvixAmbiBlock* block, float* const channels[2]);

/// In samples at the block's rate. Both compile a tuning first if they need to.
OrvixResult orvixAmbiGetRenderLatency(OrvixAmbiBlock* block, uint64_t* samples);

/// 0 for a device tuning that does not compile.
OrvixResult orvixAmbiGetOutputLatency(OrvixAmbiBlock* block, uint64_t* samples);
