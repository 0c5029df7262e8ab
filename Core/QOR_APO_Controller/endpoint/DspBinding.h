#pragma once

#include <QOR_APO_Controller.h>

#include "QOR_APO_Controller/endpoint/HeldValues.h"
#include "common/win/Owners.h"

/// The DSP objects that are bound to an endpoint object: none, Intel's or AMD's, and both only when a client has asked
/// for AMD's on an endpoint that has Intel's. Without one, every write succeeds and does nothing.
struct DspBinding {
    bool IsBound() const { return intelDsp || amdDsp; }

    /// Pushes a whole mode, which the DSP object reads back through the mode's interface. Intel's DSP comes first.
    HRESULT WriteControls(IQOROperatingMode* mode) const;
    /// Pushes one control, as text when it holds text and else as an integer. Intel's DSP comes first.
    HRESULT WriteControl(const QORVEKValue& control) const;
    /// Switches processing on every bound DSP, Intel's first, and answers the last one's result: with both bound, the
    /// one that a client asked for last, AMD's, decides.
    HRESULT SetProcessEnable(LONG enable);
    /// AMD's DSP comes first.
    HRESULT GetPlatType(QORDSPOffloadPlatType& type) const;

    ComPtr<IQORAPOIntelDSP> intelDsp;
    ComPtr<IQORAPOAmdDSP> amdDsp;
    /// Kept by those who push values.
    HeldValues held;
};
