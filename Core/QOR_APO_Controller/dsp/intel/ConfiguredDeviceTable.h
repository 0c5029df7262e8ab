#pragma once

#include <set>
#include <string>

#include "common/QORMutex.h"

/// The endpoints whose DSP has been given the default main block since the library was loaded. Safe on any thread.
class ConfiguredDeviceTable {
public:
    static ConfiguredDeviceTable& Instance();

    bool Contains(const std::wstring& deviceId) const;
    void Add(const std::wstring& deviceId);

private:
    mutable QORMutex mutex;
    std::set<std::string> deviceIds;
};
