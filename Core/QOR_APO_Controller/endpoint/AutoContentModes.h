#pragma once

#include <QOR_APO_Controller.h>

#include <map>
#include <string>
#include <vector>

#include "QOR_APO_Controller/endpoint/HeldValues.h"
#include "common/config/QORAPOConfigurationFile.h"

/// Automatic content mode: which operating mode serves each kind of content that Windows tells apart.
///
/// Properties named "ZIV4-ContentMode-<kind>" give a part of the name of that mode. With internal speakers and a
/// listener who is far away, the configuration's far-field mode serves in place of those that "ZIV4-NFA Modes" lists.
class AutoContentModes {
public:
    struct Choice {
        APOMODES signalMode;
        ModeRecord mode;
    };

    /// Takes the near/far properties of a newly loaded configuration. A far mode found before stays in use.
    void ReadNearFarConfig(const QORVEKValueList& properties);

    /// The modes to apply, in order, while the mode with `currentKey` and `speaker` is selected.
    std::vector<Choice> Choose(const QORAPOConfigurationFile& file, const std::wstring& currentKey,
                               const std::string& speaker);

private:
    void ReadNearFarSettings();
    /// Null unless the listener is far away and the configuration adapts to that.
    ModeRecord FindFarMode(const QORAPOConfigurationFile& file);
    void AddContentModeEntry(const QORVEKValue& property);

    std::map<std::string, std::string> contentModeMap;  ///< Property name to value; filled on first use.

    bool nearFarSupported = false;
    std::string nfaModes;
    bool nfaEnabled = false;
    bool farFieldActive = false;
    ModeRecord farMode;  ///< The first far mode found; kept for the object's life, also across reloads.
};
