#pragma once

#include <string>

#include "common/QORMutex.h"
#include "common/config/QORAPOOperatingMode.h"
#include "common/properties/QORPropertySetRegistry.h"

class QORAPOEndpointInfo;
class QORAPOPublicSettings;

class IQORSettingsSink {
public:
    virtual ~IQORSettingsSink() = default;
    /// Called for each control that changes, on the thread that saw it and with the settings locked. Must not call
    /// SetSink() or Init(), use other settings objects or wait for another thread.
    virtual void OnSettingsChanged(QORAPOPublicSettings* settings, const QORVEKValue& control) = 0;
};

/// The control values of one operating mode, kept as text in one value of the endpoint's settings key.
///
/// Several objects may serve the same mode: a write changes only the controls that it names. Without the key, reads and
/// writes answer false. Each operation takes time in proportion to the number of controls.
class QORAPOPublicSettings : public IQORPropertySetNotify {
public:
    QORAPOPublicSettings();
    ~QORAPOPublicSettings() override;

    /// Starts from the mode's controls with their stored values over them, drops the sink and writes nothing. Answers
    /// whether the key opened.
    virtual bool Init(const QORAPOEndpointInfo& endpoint, const QORAPOOperatingMode& mode);

    /// True when stored. A control that the mode lacks and an empty text are refused.
    bool WriteControl(const QORVEKValue& control);
    /// Stores the controls, adding new names. One with an empty text keeps its old value and makes the answer false.
    bool Write(const QORVEKValueList& controls);
    /// Stores the mode's defaults.
    bool WriteDefaults();

    /// Reads the stored values again and updates the names of `out`; an empty or cleared `out` receives all controls,
    /// in the order of the configuration file. Answers whether values are stored, but fills `out` either way unless the
    /// key is missing.
    bool Read(QORVEKValueList& out, bool clear);
    /// Read() without asking the registry: the values as the last read or write left them. A write takes in what other
    /// objects have stored, too.
    void GetLastKnown(QORVEKValueList& out) const;
    /// `out` becomes the mode's defaults in any case; the answer is that of Read().
    bool ReadDefaults(QORVEKValueList& out, bool clear);

    /// While a sink is set, a thread watches the stored value for it. Answers whether the watch could be switched.
    bool SetSink(IQORSettingsSink* newSink);
    bool DeleteValue();

    void OnPropertyChanged(QORPropertySet* set, const QORPropertyEntry& entry) override;
    bool OnPropertyChanging(QORPropertySet* /*set*/, const QORPropertyEntry& /*entry*/) override { return false; }

protected:
    /// What becomes of stored names that are not among the controls.
    enum class UnknownNames { kIgnore, kAdopt };

    /// Starts over with these controls and defaults on that value of the endpoint's key; answers whether the key
    /// opened.
    bool Bind(const QORAPOEndpointInfo& endpoint, std::wstring name, const QORVEKValueList& controls,
              const QORVEKValueList& defaultControls, UnknownNames unknownNames);

private:
    bool Refresh();

    // The lock of `registry` guards these five, against the watcher too.
    QORPropertySet current;
    QORPropertySet defaultsSet;
    QORPropertySetRegistry registry;
    std::wstring valueName;
    QORVEKValueList defaults;

    QORMutex sinkLock;  ///< Taken inside the lock of `registry`, never around it.
    IQORSettingsSink* sink = nullptr;
};
