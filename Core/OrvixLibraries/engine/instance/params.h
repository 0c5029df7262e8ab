// The instance's parameter layer: its own ids, and the gate that holds tuning changes back or fades them in.
#pragma once

#include "engine/instance/instance.h"

/// Answers the instance's own ids and hands the others to the chain. The two texts need no instance.
OrvixResult orvixGetInstanceParam(OrvixInstance* instance, OrvixParamId id, void* out);

/// The gate that every set passes. It keeps the hold and the fader; a hold that ends applies all that is stored.
OrvixResult orvixSetFaderParam(OrvixInstance* instance, OrvixParamId id, const void* value);

/// Records a tuning change and delivers it. Any other id is applied at once, held or not.
OrvixResult orvixStoreTuningParam(OrvixInstance* instance, OrvixParamId id, const void* value);

/// Takes a change that is already recorded to the chain, unless it has to wait for the end of a hold or for a fade.
OrvixResult orvixDeliverTuningChange(OrvixInstance* instance, OrvixParamId id, const void* value);

/// With fade-on-change, keeps a change from the chain until the output is silent: holds the instance and, if the fader
/// is idle, starts a fade. While the output is silent already, ends the hold. Answers kOrvixWarnFaderBusy during a
/// ramp.
OrvixResult orvixStartUpdateFade(OrvixInstance* instance);

/// Call between blocks, for a change that came during a fade with no mute point ahead. It gets a cycle of its own once
/// the fade-in is over, or is applied once the output is muted for good.
OrvixResult orvixServeWaitingChange(OrvixInstance* instance);

/// Ends the hold, if there is one. Answers kOrvixWarnFaderBusy during a ramp.
OrvixResult orvixReleaseHold(OrvixInstance* instance);

/// Applies a value to the instance and the chain, whatever the hold says. It records nothing, but for the two ids that
/// no hold defers and that change what a tuning holds: the immediate master volume and the stage blocks.
OrvixResult orvixApplyParam(OrvixInstance* instance, OrvixParamId id, const void* value);
