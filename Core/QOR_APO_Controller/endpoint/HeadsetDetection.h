#pragma once

#include <optional>
#include <vector>

#include "common/endpoints/QORAPOEndpointInfo.h"

/// One way to learn whether a headset is plugged in: each codec vendor's driver leaves that in other registry values.
class HeadsetDetection {
public:
    /// All the ways, in the order in which they are to be tried.
    static std::vector<HeadsetDetection> MakeAll();

    /// Whether a headset is connected; nothing when the codec is another vendor's or its values are not there.
    std::optional<bool> Detect(const QORAPOEndpointInfo& endpoint);

private:
    using Reader = std::optional<bool> (*)(const QORAPOEndpointInfo&);
    /// What an endpoint whose Properties key does not open means for the vendor test.
    enum class WithoutKey { kTryAgain, kOtherVendor };

    HeadsetDetection(const wchar_t* vendorText, WithoutKey verdict, Reader reader)
        : vendor(vendorText), withoutKey(verdict), detect(reader) {}

    const wchar_t* vendor;
    WithoutKey withoutKey;
    Reader detect;
    bool vendorChecked = false;
    bool vendorMatches = false;
};
