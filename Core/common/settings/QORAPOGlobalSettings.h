#pragma once

#include "common/config/QORAPOConfigurationFile.h"
#include "common/settings/QORAPOPublicSettings.h"

/// The two switches that hold for a whole endpoint, read and written like the controls of a mode.
class QORAPOGlobalSettings final : public QORAPOPublicSettings {
public:
    static constexpr wchar_t kValueName[] = L"QorApoGlobal";
    static constexpr char kAutoContentModeEnable[] = "ZIV4-Auto Content Mode Enable";
    static constexpr char kProcessEnable[] = "ZIV4-Process Enable";

    /// These settings belong to no mode: does nothing and answers false.
    bool Init(const QORAPOEndpointInfo& /*endpoint*/, const QORAPOOperatingMode& /*mode*/) override { return false; }

    /// Starts with processing on and automatic content mode off, unless the properties of `file` (which may be null) or
    /// the stored value say otherwise. Answers whether the key opened.
    bool InitGlobal(const QORAPOEndpointInfo& endpoint, const QORAPOConfigurationFile* file);
};
