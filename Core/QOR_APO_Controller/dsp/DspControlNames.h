// The controls that more than one filler or writer refers to.
#pragma once

constexpr const char* kDspOutputDevice = "Orvix-Output Device";
constexpr const char* kDspStereoMode = "Orvix-Stereo Mode";
constexpr const char* kDspMasterVolume = "EFX:Orvix-Master Volume";
constexpr const char* kDspBypassGain = "EFX:Orvix-Bypass Gain";
constexpr const char* kDspBypassEnable = "EFX:Orvix-Bypass Enable";

constexpr const char* kDspHpfEnable = "EFX:Orvix-HPF Enable";
constexpr const char* kDspHpfFrequency = "EFX:Orvix-HPF Freq";
constexpr const char* kDspHpfOrder = "EFX:Orvix-HPF Order";

constexpr const char* kDspMbhlBoost = "EFX:Orvix-MBHL Boost";
constexpr const char* kDspMbhlLowMakeupGain = "EFX:Orvix-MBHL Low Makeup Gain";
constexpr const char* kDspMbhlMidMakeupGain = "EFX:Orvix-MBHL Mid Makeup Gain";
constexpr const char* kDspMbhlHighMakeupGain = "EFX:Orvix-MBHL High Makeup Gain";
constexpr const char* kDspMbhlLowCross = "EFX:Orvix-MBHL Low Cross";
constexpr const char* kDspMbhlMidCross = "EFX:Orvix-MBHL Mid Cross";
constexpr const char* kDspMbhlCustomLowCross = "EFX:Orvix-MBHL Custom Low Cross";
constexpr const char* kDspMbhlCustomMidCross = "EFX:Orvix-MBHL Custom Mid Cross";

constexpr const char* kDspSublmExtendedBass = "EFX:Orvix-SUBLM Extended Bass";
constexpr const char* kDspSublmHpRatio = "EFX:Orvix-SUBLM HP Ratio";

constexpr const char* kDspAeqPrefix = "EFX:Orvix-AEQ";
constexpr const char* kDspPereqMode = "EFX:Orvix-PEREQ MODE";
constexpr const char* kDspHeadphoneName = "EFX:Orvix-Headphone Name";
constexpr const char* kDspGpeqBlob48k = "EFX:Orvix-GPEQ Blob 48k";
constexpr const char* kDspGpeqBlob44k = "EFX:Orvix-GPEQ Blob 44k";

/// Bookkeeping of the control applications that travels as a control; it means nothing to a DSP.
constexpr const char* kDspLastSetMode = "ZIV4-OperatingMode-LastSetMode";
