#include "QOR_APO_Controller/dsp/intel/ConfiguredDeviceTable.h"

namespace {

/// Device ids are ASCII, so each character's low byte tells them apart.
std::string NarrowLowBytes(const std::wstring& text) {
    return {text.begin(), text.end()};
}

}  // namespace

ConfiguredDeviceTable& ConfiguredDeviceTable::Instance() {
    static ConfiguredDeviceTable table;
    return table;
}

bool ConfiguredDeviceTable::Contains(const std::wstring& deviceId) const {
    const std::lock_guard lock(mutex);
    return deviceIds.contains(NarrowLowBytes(deviceId));
}

void ConfiguredDeviceTable::Add(const std::wstring& deviceId) {
    const std::lock_guard lock(mutex);
    deviceIds.insert(NarrowLowBytes(deviceId));
}
