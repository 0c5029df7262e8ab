#pragma once

#include <span>

#include "qor-orvix-util/tech/QORTechControlDef.h"

/// The controls of the effects engine; a control's index is its position. Built once, then only read.
std::span<const QORTechControlDef> OrvixControlCatalogue();

/// The positions of the rows that have a handler of their own. They lead the catalogue, in this order.
enum OrvixControlRow : int32_t {
    kRowBlobFile,
    kRowCtcBlob,
    kRowGpeqBlob48k,
    kRowGpeqBlob44k,
    kRowHpeqBlob48k,
    kRowHpeqBlob44k,
    kRowHeadphoneName,
    kRowVaeqHearingTest,
    kRowVaeqRefHearingTest,
    kRowPereqHearingTest,
    kRowPereqRefHearingTest,
    kRowExportBlobFileEnable,
    kRowApoModeSpeaker,

    kRowBypassEnable,
    kRowHpfFreq,
    kRowHpfOrder,
    kRowSublmCustomSize,
    kRowSublmExtendedBass,
    kRowSublmHpRatio,
    kRowSublmBassLevel,
    kRowSublmBassMinLevel,
    kRowSublmBassMaxLevel,
    kRowOutputDevice,
    kRowMbhlCustomLowCross,
    kRowMbhlCustomMidCross,
    kRowGeqEnable,
    kRowTrebleEnable,
    kRowTrebleLevel,
    kRowBand0Gain,
    kRowBand9Gain = kRowBand0Gain + 9,
    kRowDeLevel,
    kRowDeMinLevel,
    kRowDeMaxLevel,
    kRowLcEnable,
};
