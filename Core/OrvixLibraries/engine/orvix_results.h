// Result codes of the effects engine and its stages.
#pragma once

#include <cstdint>

/// 0 for success, a positive warning, or a negative error. After an error the call has had no effect, except that a
/// record is applied field by field and keeps the fields ahead of the refused one.
using OrvixResult = int32_t;

inline constexpr OrvixResult kOrvixOk = 0;

// Warnings.
inline constexpr OrvixResult kOrvixWarnUnknownParam = 10003;
inline constexpr OrvixResult kOrvixWarnReadOnly = 10004;
inline constexpr OrvixResult kOrvixWarnNotReadable = 10005;
inline constexpr OrvixResult kOrvixWarnFaderBusy = 101900;  ///< A tuning change stays recorded all the same.

// General errors.
inline constexpr OrvixResult kOrvixErrSampleFormat = -10001;
inline constexpr OrvixResult kOrvixErrOutOfMemory = -10002;  ///< No allocation, or an object outgrows its reserve.
inline constexpr OrvixResult kOrvixErrAlignment = -10003;
inline constexpr OrvixResult kOrvixErrNoMemory = -10004;  ///< A missing object, block or allocator.
inline constexpr OrvixResult kOrvixErrArgument = -10006;  ///< A null or out-of-range argument.
inline constexpr OrvixResult kOrvixErrRange = -10012;     ///< An unsupported count, length, layout or value.
inline constexpr OrvixResult kOrvixErrFraming = -19993;
inline constexpr OrvixResult kOrvixErrTooManyChannels = -19997;
inline constexpr OrvixResult kOrvixErrNullInstance = -20000;

// Errors of the stages that are built on the common library.
inline constexpr OrvixResult kOrvixErrCommonAlloc = -997;
inline constexpr OrvixResult kOrvixErrCommonVersion = -998;
inline constexpr OrvixResult kOrvixErrCommonClamped = -999;  ///< The value was taken, clamped to its range.
inline constexpr OrvixResult kOrvixErrCommonRange = -1000;

// From here on, each code refuses a value of the parameter that it is named after.

// Instance and chain.
inline constexpr OrvixResult kOrvixErrHoldState = -101999;
inline constexpr OrvixResult kOrvixErrFadeOutBlocks = -101998;
inline constexpr OrvixResult kOrvixErrHoldBlocks = -101997;
inline constexpr OrvixResult kOrvixErrFadeInBlocks = -101996;
inline constexpr OrvixResult kOrvixErrFader = -101995;
inline constexpr OrvixResult kOrvixErrFadeOnChange = -101994;
inline constexpr OrvixResult kOrvixErrOutputDevice = -101993;
inline constexpr OrvixResult kOrvixErrHpfEnable = -101992;
inline constexpr OrvixResult kOrvixErrDcCutEnable = -101991;
inline constexpr OrvixResult kOrvixErrMasterVolume = -101973;
inline constexpr OrvixResult kOrvixErrBypassGain = -101972;
inline constexpr OrvixResult kOrvixErrAeqLeftDelay = -101971;
inline constexpr OrvixResult kOrvixErrAeqRightDelay = -101970;
inline constexpr OrvixResult kOrvixErrGeqBandType = -101969;
inline constexpr OrvixResult kOrvixErrHpfCoeffs = -101968;
inline constexpr OrvixResult kOrvixErrAeqCoeffs = -101967;  ///< Also refuses the alternative FIR record.
inline constexpr OrvixResult kOrvixErrModeWord = -101966;
inline constexpr OrvixResult kOrvixErrBypassFlags = -101965;
inline constexpr OrvixResult kOrvixErrDeEnable = -101963;
inline constexpr OrvixResult kOrvixErrDeLevel = -101962;
inline constexpr OrvixResult kOrvixErrPreDownmixEnable = -101961;
inline constexpr OrvixResult kOrvixErrMasterVolumeImmediate = -101960;
inline constexpr OrvixResult kOrvixErrBalance = -101959;
inline constexpr OrvixResult kOrvixErrStateBlobVersion = -101958;
inline constexpr OrvixResult kOrvixErrStateBlobMagic = -101957;

// Volume-aware EQ, as the component answers. The chain adds the offset of the instance that was addressed.
inline constexpr OrvixResult kOrvixErrKavelinMode = -103999;
inline constexpr OrvixResult kOrvixErrKavelinVolumeDownstream = -103998;
inline constexpr OrvixResult kOrvixErrKavelinVolume = -103997;
inline constexpr OrvixResult kOrvixErrKavelinTargetSpl = -103996;
inline constexpr OrvixResult kOrvixErrKavelinSystemSpl = -103995;
inline constexpr OrvixResult kOrvixErrKavelinCalibration = -103994;
inline constexpr OrvixResult kOrvixErrKavelinHfCompensation = -103993;
inline constexpr OrvixResult kOrvixErrKavelinLfCompensation = -103992;
inline constexpr OrvixResult kOrvixErrKavelinHearingTest = -103991;
inline constexpr OrvixResult kOrvixErrKavelinRefHearingTest = -103990;
inline constexpr OrvixResult kOrvixErrKavelinContentDr = -103989;
inline constexpr OrvixResult kOrvixErrKavelinMaxLfGain = -103988;
inline constexpr OrvixResult kOrvixVaeqResultOffset = 400;
inline constexpr OrvixResult kOrvixPereqResultOffset = 200;

// Bass enhancement.
inline constexpr OrvixResult kOrvixErrSublmEnable = -108999;
inline constexpr OrvixResult kOrvixErrSublmInputGain = -108998;
inline constexpr OrvixResult kOrvixErrSublmMode = -108996;
inline constexpr OrvixResult kOrvixErrSublmLevel = -108995;
inline constexpr OrvixResult kOrvixErrSublmSpeakerSize = -108993;
inline constexpr OrvixResult kOrvixErrSublmDynamics = -108992;
inline constexpr OrvixResult kOrvixErrSublmHrmLevel = -108991;
inline constexpr OrvixResult kOrvixErrSublmHrmShape = -108990;

// Active EQ.
inline constexpr OrvixResult kOrvixErrAeqEnable = -109999;
inline constexpr OrvixResult kOrvixErrAeqInputGain = -109998;
inline constexpr OrvixResult kOrvixErrAeqOutputGain = -109997;
inline constexpr OrvixResult kOrvixErrAeqBypassGain = -109996;
inline constexpr OrvixResult kOrvixErrAeqBiquads = -109994;

// Graphic EQ, left and right alike. Band k answers the code of band 0 plus k.
inline constexpr OrvixResult kOrvixErrGeqEnable = -110999;
inline constexpr OrvixResult kOrvixErrGeqInputGain = -110998;
inline constexpr OrvixResult kOrvixErrGeqBand0 = -110997;
inline constexpr OrvixResult kOrvixErrGeq5Enable = -110899;
inline constexpr OrvixResult kOrvixErrGeq5InputGain = -110898;
inline constexpr OrvixResult kOrvixErrGeq5Band0 = -110897;

// Multi-band compressor-limiter.
inline constexpr OrvixResult kOrvixErrMbhlEnable = -111999;
inline constexpr OrvixResult kOrvixErrMbhlOutputGain = -111998;
inline constexpr OrvixResult kOrvixErrMbhlAnticlipEnable = -111997;
inline constexpr OrvixResult kOrvixErrMbhlAnticlipLevel = -111996;
inline constexpr OrvixResult kOrvixErrMbhlAttack = -111995;
inline constexpr OrvixResult kOrvixErrMbhlLowDecay = -111994;
inline constexpr OrvixResult kOrvixErrMbhlMidDecay = -111993;
inline constexpr OrvixResult kOrvixErrMbhlHighDecay = -111992;
inline constexpr OrvixResult kOrvixErrMbhlLowRatio = -111991;
inline constexpr OrvixResult kOrvixErrMbhlMidRatio = -111990;
inline constexpr OrvixResult kOrvixErrMbhlHighRatio = -111989;
inline constexpr OrvixResult kOrvixErrMbhlMode = -111988;
inline constexpr OrvixResult kOrvixErrMbhlBoost = -111987;
inline constexpr OrvixResult kOrvixErrMbhlLowCross = -111986;
inline constexpr OrvixResult kOrvixErrMbhlMidCross = -111985;
inline constexpr OrvixResult kOrvixErrMbhlLowThreshold = -111984;
inline constexpr OrvixResult kOrvixErrMbhlMidThreshold = -111983;
inline constexpr OrvixResult kOrvixErrMbhlHighThreshold = -111982;
inline constexpr OrvixResult kOrvixErrMbhlLowMakeup = -111981;
inline constexpr OrvixResult kOrvixErrMbhlMidMakeup = -111980;
inline constexpr OrvixResult kOrvixErrMbhlHighMakeup = -111979;
inline constexpr OrvixResult kOrvixErrMbhlDistortionPrevention = -111978;

// Band splitter.
inline constexpr OrvixResult kOrvixErrMrEnable = -229000;
inline constexpr OrvixResult kOrvixErrMrFilterMode = -228999;
inline constexpr OrvixResult kOrvixErrMrGain = -228998;

// Loudness control.
inline constexpr OrvixResult kOrvixErrLcEnable = -239000;
inline constexpr OrvixResult kOrvixErrLcLoudness = -238998;
inline constexpr OrvixResult kOrvixErrLcPreset = -238997;

// Ambi block. The last three report a renderer or an output stage that failed while processing. A tuning that fails to
// build for them makes processing answer the renderer's own code instead, from -1 to -43.
inline constexpr OrvixResult kOrvixErrAmbiEnable = -249000;
inline constexpr OrvixResult kOrvixErrAmbiOutputGain = -248999;
inline constexpr OrvixResult kOrvixErrAmbiRoomIndex = -248998;
inline constexpr OrvixResult kOrvixErrAmbiStereoMode = -248997;
inline constexpr OrvixResult kOrvixErrAmbiDeviceEnable = -248996;
inline constexpr OrvixResult kOrvixErrAmbiDeviceTuning = -248995;
inline constexpr OrvixResult kOrvixErrAmbiChannelCount = -248993;
inline constexpr OrvixResult kOrvixErrAmbiFilterSet = -248992;
inline constexpr OrvixResult kOrvixErrAmbiProcess = -248991;
