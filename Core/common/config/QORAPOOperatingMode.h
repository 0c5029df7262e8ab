#pragma once

#include "common/config/QORAPOChainDefinition.h"
#include "common/config/QORAPOOperatingModeId.h"
#include "common/values/QORVEKValueList.h"

/// The APO slots for which a mode's chains name a process.
struct QORAPOSlotFlags {
    bool hasEFX = false;
    bool hasMFX = false;
    bool hasSFX = false;
    bool hasEFX51 = false;
};

/// One operating mode of a configuration file; a plain value.
class QORAPOOperatingMode {
public:
    QORAPOOperatingModeId& GetId() { return id; }
    const QORAPOOperatingModeId& GetId() const { return id; }

    /// Every control, the identifier's two among them, in the order of the file.
    QORVEKValueList& GetControls() { return controls; }
    const QORVEKValueList& GetControls() const { return controls; }

    /// The controls that are not marked public, without the identifier's two.
    QORVEKValueList& GetNonPublicControls() { return nonPublicControls; }
    const QORVEKValueList& GetNonPublicControls() const { return nonPublicControls; }

    /// The controls as they were read: the mode's defaults.
    QORVEKValueList& GetLoadControls() { return loadControls; }
    const QORVEKValueList& GetLoadControls() const { return loadControls; }

    QORAPOChainDefinition& GetChainDefinition() { return chainDefinition; }
    const QORAPOChainDefinition& GetChainDefinition() const { return chainDefinition; }

    bool IsAutoMic() const { return autoMic; }
    bool HasEFX() const { return slots.hasEFX; }
    bool HasMFX() const { return slots.hasMFX; }
    bool HasSFX() const { return slots.hasSFX; }
    bool HasEFX51() const { return slots.hasEFX51; }

    void SetAutoMic(bool flag) { autoMic = flag; }
    void SetSlots(QORAPOSlotFlags flags) { slots = flags; }

private:
    QORAPOOperatingModeId id;
    QORVEKValueList controls;
    QORVEKValueList nonPublicControls;
    QORVEKValueList loadControls;
    QORAPOChainDefinition chainDefinition;
    bool autoMic = false;
    QORAPOSlotFlags slots;
};
