// Parameter ids of the effects engine.
//
// An id fixes the type of its value: a uint32_t unless its comment names another. Switches are 0 or 1, Q15 gains run
// from 0 to 32767 (unity), and the records are declared in orvix_tuning.h.
#pragma once

#include <cstdint>

using OrvixParamId = uint32_t;

// Stream format and commands. A command takes no value.
inline constexpr OrvixParamId kOrvixParamSampleRate = 0x10015141;        ///< 32000 to 192000 Hz.
inline constexpr OrvixParamId kOrvixParamInputChannels = 0x10015142;     ///< Read only.
inline constexpr OrvixParamId kOrvixParamInputMask = 0x10015143;         ///< OrvixSpeakerMask.
inline constexpr OrvixParamId kOrvixParamOutputSampleRate = 0x10015144;  ///< Read only.
inline constexpr OrvixParamId kOrvixParamOutputChannels = 0x10015145;    ///< Read only.
inline constexpr OrvixParamId kOrvixParamOutputMask = 0x10015146;        ///< OrvixSpeakerMask, read only.
inline constexpr OrvixParamId kOrvixParamDefaults = 0x10015147;          ///< Command: default settings.
inline constexpr OrvixParamId kOrvixParamReset = 0x10015148;             ///< Command: clear the filter states.
inline constexpr OrvixParamId kOrvixParamClearBuffers = 0x10015149;      ///< Command: silence the block buffers.
inline constexpr OrvixParamId kOrvixParamFraming = 0x1001514A;           ///< Frames of framing delay; 0 is off.
inline constexpr OrvixParamId kOrvixParamFrameGranularity = 0x1001514B;  ///< Read only: divides every frame count.
inline constexpr OrvixParamId kOrvixParamLatency = 0x1001514C;           ///< Read only: samples, without framing.
inline constexpr OrvixParamId kOrvixParamBuildInfo = 0x1001514D;         ///< const char*, read only.
inline constexpr OrvixParamId kOrvixParamVersion = 0x1001514E;           ///< const char*, read only.

// Chain, fader and whole tunings.
inline constexpr OrvixParamId kOrvixParamOutputDevice = 0x10015200;  ///< 1 selects the alternative FIR.
inline constexpr OrvixParamId kOrvixParamHpfEnable = 0x10015201;
inline constexpr OrvixParamId kOrvixParamDeEnable = 0x10015202;
inline constexpr OrvixParamId kOrvixParamDeLevel = 0x10015203;  ///< int16_t, Q15.
inline constexpr OrvixParamId kOrvixParamDcCutEnable = 0x10015204;
inline constexpr OrvixParamId kOrvixParamPreDownmixEnable = 0x10015205;
inline constexpr OrvixParamId kOrvixParamHoldState = 0x10015206;      ///< 1 records changes without applying.
inline constexpr OrvixParamId kOrvixParamFadeOutBlocks = 0x10015207;  ///< 0 to 4.
inline constexpr OrvixParamId kOrvixParamHoldBlocks = 0x10015208;     ///< 0 to 4 muted blocks.
inline constexpr OrvixParamId kOrvixParamFadeInBlocks = 0x10015209;   ///< 0 to 4.
inline constexpr OrvixParamId kOrvixParamFader = 0x1001520A;          ///< Sets the mode, reads the phase.
inline constexpr OrvixParamId kOrvixParamFadeOnChange = 0x1001520B;
inline constexpr OrvixParamId kOrvixParamHpfCoeffs = 0x1001520C;              ///< OrvixHpfRecord, write only.
inline constexpr OrvixParamId kOrvixParamAeqAltFir = 0x1001520D;              ///< OrvixAeqAltFirRecord, write only.
inline constexpr OrvixParamId kOrvixParamModeWord = 0x1001520E;               ///< 0 to 31.
inline constexpr OrvixParamId kOrvixParamBypassFlags = 0x1001520F;            ///< kOrvixBypass... bits.
inline constexpr OrvixParamId kOrvixParamMasterVolume = 0x10015210;           ///< Q23, smoothed.
inline constexpr OrvixParamId kOrvixParamMasterVolumeImmediate = 0x10015211;  ///< Q23, write only.
inline constexpr OrvixParamId kOrvixParamBypassGain = 0x10015212;             ///< int32_t, 0.001 dB.
inline constexpr OrvixParamId kOrvixParamAeqLeftDelay = 0x10015213;           ///< 0 to 50 samples.
inline constexpr OrvixParamId kOrvixParamAeqRightDelay = 0x10015214;          ///< 0 to 50 samples.
inline constexpr OrvixParamId kOrvixParamGeqBandType = 0x10015215;            ///< 0 ten bands, 1 five bands.
inline constexpr OrvixParamId kOrvixParamChainSettings = 0x10015216;          ///< OrvixChainSettings.
inline constexpr OrvixParamId kOrvixParamTuning = 0x10015217;                 ///< OrvixTuning.
inline constexpr OrvixParamId kOrvixParamBalance = 0x10015219;                ///< int32_t, -10 (left) to 10.
inline constexpr OrvixParamId kOrvixParamStateBlobVersion = 0x1001521A;       ///< 0 to 3.
inline constexpr OrvixParamId kOrvixParamStateBlob = 0x1001521B;              ///< OrvixStateBlob.
inline constexpr OrvixParamId kOrvixParamStageBlocks = 0x1001521C;            ///< OrvixStageBlocks.
inline constexpr OrvixParamId kOrvixParamStoredTuning = 0x10015301;           ///< OrvixTuning as recorded, read only.

// Active EQ, both channels.
inline constexpr OrvixParamId kOrvixParamAeqEnable = 0x10015030;
inline constexpr OrvixParamId kOrvixParamAeqInputGain = 0x10015031;   ///< int16_t, Q15.
inline constexpr OrvixParamId kOrvixParamAeqOutputGain = 0x10015032;  ///< int16_t, Q15.
inline constexpr OrvixParamId kOrvixParamAeqBypassGain = 0x10015033;  ///< int16_t, Q15.
inline constexpr OrvixParamId kOrvixParamAeqCoeffs = 0x10015034;      ///< OrvixAeqRecord, write only.
inline constexpr OrvixParamId kOrvixParamAeqAll = 0x10015035;         ///< OrvixAeqSettings.

// Graphic EQ: ten and five bands, left and right. Input gains are int16_t in Q15 and bands int16_t in Q12; band k has
// the id of band 0 plus k, and the records are OrvixGeqSettings.
inline constexpr OrvixParamId kOrvixParamGeqEnable = 0x10015040;
inline constexpr OrvixParamId kOrvixParamGeqInputGain = 0x10015041;
inline constexpr OrvixParamId kOrvixParamGeqBand0 = 0x10015042;
inline constexpr OrvixParamId kOrvixParamGeqAll = 0x1001504C;
inline constexpr OrvixParamId kOrvixParamGeqRightEnable = 0x1001504D;
inline constexpr OrvixParamId kOrvixParamGeqRightInputGain = 0x1001504E;
inline constexpr OrvixParamId kOrvixParamGeqRightBand0 = 0x1001504F;
inline constexpr OrvixParamId kOrvixParamGeqRightAll = 0x10015059;
inline constexpr OrvixParamId kOrvixParamGeq5Enable = 0x10015060;
inline constexpr OrvixParamId kOrvixParamGeq5InputGain = 0x10015061;
inline constexpr OrvixParamId kOrvixParamGeq5Band0 = 0x10015062;
inline constexpr OrvixParamId kOrvixParamGeq5All = 0x10015067;
inline constexpr OrvixParamId kOrvixParamGeq5RightEnable = 0x10015068;
inline constexpr OrvixParamId kOrvixParamGeq5RightInputGain = 0x10015069;
inline constexpr OrvixParamId kOrvixParamGeq5RightBand0 = 0x1001506A;
inline constexpr OrvixParamId kOrvixParamGeq5RightAll = 0x1001506F;

// How a graphic EQ's shelves follow its edge bands (0 to 2). Known to the stage only; the chain does not route them.
inline constexpr OrvixParamId kOrvixParamGeqShelfType = 0x10015070;
inline constexpr OrvixParamId kOrvixParamGeqShelfTypeRead = 0x1001505A;  ///< Reads it from a ten-band EQ.

// Ambi block.
inline constexpr OrvixParamId kOrvixParamAmbiEnable = 0x100150E0;
inline constexpr OrvixParamId kOrvixParamAmbiOutputGain = 0x100150E1;  ///< Q15.
inline constexpr OrvixParamId kOrvixParamAmbiRoomIndex = 0x100150E2;   ///< 0 to 4.
inline constexpr OrvixParamId kOrvixParamAmbiStereoMode = 0x100150E3;  ///< 0 to 3.
inline constexpr OrvixParamId kOrvixParamAmbiDeviceEnable = 0x100150E4;
inline constexpr OrvixParamId kOrvixParamAmbiDeviceTuning = 0x100150E5;  ///< A raw RDEV chunk, write only.
inline constexpr OrvixParamId kOrvixParamAmbiAll = 0x100150E6;           ///< OrvixAmbiParams.

// Volume-aware EQ component, by its own ids; OrvixVaeqSettings gives the types. The engine takes the ids of the chain's
// two instances, which follow.
inline constexpr OrvixParamId kOrvixParamKavelinMode = 0x100150C0;
inline constexpr OrvixParamId kOrvixParamKavelinVolumeDownstream = 0x100150C1;
inline constexpr OrvixParamId kOrvixParamKavelinVolume = 0x100150C2;
inline constexpr OrvixParamId kOrvixParamKavelinTargetSpl = 0x100150C3;
inline constexpr OrvixParamId kOrvixParamKavelinSystemSpl = 0x100150C4;
inline constexpr OrvixParamId kOrvixParamKavelinCalibration = 0x100150C5;
inline constexpr OrvixParamId kOrvixParamKavelinHfCompensation = 0x100150C6;
inline constexpr OrvixParamId kOrvixParamKavelinLfCompensation = 0x100150C7;
inline constexpr OrvixParamId kOrvixParamKavelinHearingTest = 0x100150C8;
inline constexpr OrvixParamId kOrvixParamKavelinRefHearingTest = 0x100150C9;
inline constexpr OrvixParamId kOrvixParamKavelinContentDr = 0x100150CA;
inline constexpr OrvixParamId kOrvixParamKavelinMaxLfGain = 0x100150CB;
inline constexpr OrvixParamId kOrvixParamKavelinAll = 0x100150CC;

// Volume-aware EQ.
inline constexpr OrvixParamId kOrvixParamVaeqMode = 0x100160C0;
inline constexpr OrvixParamId kOrvixParamVaeqVolumeDownstream = 0x100160C1;
inline constexpr OrvixParamId kOrvixParamVaeqVolume = 0x100160C2;
inline constexpr OrvixParamId kOrvixParamVaeqTargetSpl = 0x100160C3;
inline constexpr OrvixParamId kOrvixParamVaeqSystemSpl = 0x100160C4;
inline constexpr OrvixParamId kOrvixParamVaeqCalibration = 0x100160C5;
inline constexpr OrvixParamId kOrvixParamVaeqHfCompensation = 0x100160C6;
inline constexpr OrvixParamId kOrvixParamVaeqLfCompensation = 0x100160C7;
inline constexpr OrvixParamId kOrvixParamVaeqHearingTest = 0x100160C8;
inline constexpr OrvixParamId kOrvixParamVaeqRefHearingTest = 0x100160C9;
inline constexpr OrvixParamId kOrvixParamVaeqContentDr = 0x100160CA;
inline constexpr OrvixParamId kOrvixParamVaeqMaxLfGain = 0x100160CB;
inline constexpr OrvixParamId kOrvixParamVaeqAll = 0x100160CC;

// Personal EQ.
inline constexpr OrvixParamId kOrvixParamPereqMode = 0x100170C0;
inline constexpr OrvixParamId kOrvixParamPereqVolumeDownstream = 0x100170C1;
inline constexpr OrvixParamId kOrvixParamPereqVolume = 0x100170C2;
inline constexpr OrvixParamId kOrvixParamPereqTargetSpl = 0x100170C3;
inline constexpr OrvixParamId kOrvixParamPereqSystemSpl = 0x100170C4;
inline constexpr OrvixParamId kOrvixParamPereqCalibration = 0x100170C5;
inline constexpr OrvixParamId kOrvixParamPereqHfCompensation = 0x100170C6;
inline constexpr OrvixParamId kOrvixParamPereqLfCompensation = 0x100170C7;
inline constexpr OrvixParamId kOrvixParamPereqHearingTest = 0x100170C8;
inline constexpr OrvixParamId kOrvixParamPereqRefHearingTest = 0x100170C9;
inline constexpr OrvixParamId kOrvixParamPereqContentDr = 0x100170CA;
inline constexpr OrvixParamId kOrvixParamPereqMaxLfGain = 0x100170CB;
inline constexpr OrvixParamId kOrvixParamPereqAll = 0x100170CC;

// Bass enhancement; OrvixSublmSettings gives the types.
inline constexpr OrvixParamId kOrvixParamSublmEnable = 0x10016300;
inline constexpr OrvixParamId kOrvixParamSublmInputGain = 0x10016301;
inline constexpr OrvixParamId kOrvixParamSublmMode = 0x10016302;
inline constexpr OrvixParamId kOrvixParamSublmLevel = 0x10016303;
inline constexpr OrvixParamId kOrvixParamSublmSpeakerSize = 0x10016304;
inline constexpr OrvixParamId kOrvixParamSublmDynamics = 0x10016305;
inline constexpr OrvixParamId kOrvixParamSublmHrmLevel = 0x10016306;
inline constexpr OrvixParamId kOrvixParamSublmHrmShape = 0x10016307;
inline constexpr OrvixParamId kOrvixParamSublmFilters = 0x10016308;  ///< OrvixSublmFilterBlob, write only.
inline constexpr OrvixParamId kOrvixParamSublmAll = 0x10016309;      ///< OrvixSublmSettings.

// Multi-band compressor-limiter; OrvixMbhlSettings gives the types.
inline constexpr OrvixParamId kOrvixParamMbhlEnable = 0x10016330;
inline constexpr OrvixParamId kOrvixParamMbhlOutputGain = 0x10016331;
inline constexpr OrvixParamId kOrvixParamMbhlAnticlipEnable = 0x10016332;
inline constexpr OrvixParamId kOrvixParamMbhlAnticlipLevel = 0x10016333;
inline constexpr OrvixParamId kOrvixParamMbhlAttack = 0x10016334;
inline constexpr OrvixParamId kOrvixParamMbhlLowDecay = 0x10016335;
inline constexpr OrvixParamId kOrvixParamMbhlMidDecay = 0x10016336;
inline constexpr OrvixParamId kOrvixParamMbhlHighDecay = 0x10016337;
inline constexpr OrvixParamId kOrvixParamMbhlLowRatio = 0x10016338;
inline constexpr OrvixParamId kOrvixParamMbhlMidRatio = 0x10016339;
inline constexpr OrvixParamId kOrvixParamMbhlHighRatio = 0x1001633A;
inline constexpr OrvixParamId kOrvixParamMbhlMode = 0x1001633B;
inline constexpr OrvixParamId kOrvixParamMbhlBoost = 0x1001633C;
inline constexpr OrvixParamId kOrvixParamMbhlLowCross = 0x1001633D;
inline constexpr OrvixParamId kOrvixParamMbhlMidCross = 0x1001633E;
inline constexpr OrvixParamId kOrvixParamMbhlLowThreshold = 0x1001633F;
inline constexpr OrvixParamId kOrvixParamMbhlMidThreshold = 0x10016340;
inline constexpr OrvixParamId kOrvixParamMbhlHighThreshold = 0x10016341;
inline constexpr OrvixParamId kOrvixParamMbhlLowMakeup = 0x10016342;
inline constexpr OrvixParamId kOrvixParamMbhlMidMakeup = 0x10016343;
inline constexpr OrvixParamId kOrvixParamMbhlHighMakeup = 0x10016344;
inline constexpr OrvixParamId kOrvixParamMbhlDistortionPrevention = 0x10016345;
inline constexpr OrvixParamId kOrvixParamMbhlDpRecords = 0x10016346;   ///< Two OrvixDpRecord, write only.
inline constexpr OrvixParamId kOrvixParamMbhlCrossovers = 0x10016347;  ///< OrvixCrossoverRecord, write only.
inline constexpr OrvixParamId kOrvixParamMbhlAll = 0x10016348;         ///< OrvixMbhlSettings.

// Loudness control.
inline constexpr OrvixParamId kOrvixParamLcEnable = 0x10016350;
inline constexpr OrvixParamId kOrvixParamLcLoudness = 0x10016351;  ///< int32_t, -40 to 0 dB.
inline constexpr OrvixParamId kOrvixParamLcPreset = 0x10016352;    ///< 0 to 2.
inline constexpr OrvixParamId kOrvixParamLcAll = 0x10016353;       ///< OrvixLcSettings.

// Band splitter, all channels.
inline constexpr OrvixParamId kOrvixParamMrEnable = 0x10016370;
inline constexpr OrvixParamId kOrvixParamMrFilterMode = 0x10016371;
inline constexpr OrvixParamId kOrvixParamMrGain = 0x10016372;  ///< int16_t, Q15.
inline constexpr OrvixParamId kOrvixParamMrAll = 0x10016373;   ///< OrvixMrSettings.

// Bits of kOrvixParamBypassFlags. Any of them replaces the chain by the bypass path.
inline constexpr uint32_t kOrvixBypassOn = 0x01;
inline constexpr uint32_t kOrvixBypassNoLimiter = 0x02;
inline constexpr uint32_t kOrvixBypassNoGain = 0x04;
inline constexpr uint32_t kOrvixBypassNoVolume = 0x08;
inline constexpr uint32_t kOrvixBypassNoDownmix = 0x10;  ///< The output has the input's channels.
inline constexpr uint32_t kOrvixBypassAllFlags = 0x1F;

/// What a set of kOrvixParamFader starts.
enum OrvixFaderMode : uint32_t {
    kOrvixFaderOff = 0,
    kOrvixFaderOutAndIn = 1,  ///< Fade out, stay muted for the hold length, fade in.
    kOrvixFaderInOnly = 2,
    kOrvixFaderOutOnly = 3,  ///< Fade out and stay muted.
};

/// What a get of kOrvixParamFader answers. A cycle counts down from kOrvixPhaseLoaded.
enum OrvixFaderPhase : uint32_t {
    kOrvixPhaseIdle = 0,
    kOrvixPhaseFadingIn = 1,
    kOrvixPhaseMutePoint = 2,  ///< The output is silent, and the fade-in starts with the next block.
    kOrvixPhaseMuted = 3,
    kOrvixPhaseFadedOut = 4,
    kOrvixPhaseFadingOut = 5,
    kOrvixPhaseLoaded = 6,  ///< The fade-out starts with the next block.
};

/// One bit for each speaker position. Channels are ordered by their bits, the lowest first.
using OrvixSpeakerMask = uint64_t;

inline constexpr OrvixSpeakerMask kOrvixMaskMono = 0x1;
inline constexpr OrvixSpeakerMask kOrvixMaskStereo = 0x6;
inline constexpr OrvixSpeakerMask kOrvixMask51 = 0x3F;
inline constexpr OrvixSpeakerMask kOrvixMask71 = 0x7A7;
inline constexpr OrvixSpeakerMask kOrvixMask512 = 0xA03F;  ///< 5.1 and a height pair.

inline constexpr uint32_t kOrvixMaxChannels = 8;
inline constexpr uint32_t kOrvixBlockFrames = 1024;  ///< The engine processes whole blocks of this length.
