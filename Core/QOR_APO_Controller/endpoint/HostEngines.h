#pragma once

#include <QOR_APO_Controller.h>

#include <array>
#include <memory>

#include "QOR_APO_Controller/endpoint/HeldValues.h"
#include "common/settings/QORPropertyStoreAPI.h"

class QORTech_Orvix;

/// The APO slots whose tuning is computed here.
inline constexpr std::array kEngineSlots = {kLocationSFX, kLocationMFX, kLocationEFX};

/// Whether the mode has a process in that slot, one of kEngineSlots.
bool HasProcess(const QORAPOOperatingMode& mode, QORAPOLocation slot);

/// An endpoint's six engines, one for each slot at 44100 and at 48000 Hz. They play no audio: they turn control values
/// into the tuning blobs that the APOs load. Every operation passes over the slots in which its mode has no process.
class HostEngines {
public:
    HostEngines();
    ~HostEngines();

    void Reset(const QORAPOOperatingMode& mode);
    /// Sets a control in the slot that its name begins with, or in all when it names none.
    void Apply(const QORAPOOperatingMode& mode, const QORVEKValue& control);

    /// Stores the blobs of the slots that `control` goes to, as their latest state. The endpoint is named once for all
    /// blobs: a device is asked for its id each time it is turned into an endpoint.
    void ExportFor(const QORAPOOperatingMode& mode, const QORVEKValue& control, QORPropertyStoreAPI& store,
                   const QOREndpointArg& endpoint);
    /// Stores the blobs of all slots for a signal-processing mode.
    void ExportAll(const QORAPOOperatingMode& mode, APOMODES signalMode, QORPropertyStoreAPI& store,
                   const QOREndpointArg& endpoint);

    /// Kept by those who apply values.
    HeldValues held;

private:
    struct Chain {
        bool Takes(const QORAPOOperatingMode& mode, const QORVEKValue& control) const;
        void Store44k(APOMODES signalMode, QORPropertyStoreAPI& store, const QOREndpointArg& endpoint) const;
        void Store48k(APOMODES signalMode, QORPropertyStoreAPI& store, const QOREndpointArg& endpoint) const;

        QORAPOLocation slot = kLocationSFX;
        std::unique_ptr<QORTech_Orvix> at44k;
        std::unique_ptr<QORTech_Orvix> at48k;
    };

    std::array<Chain, kEngineSlots.size()> chains;
};
