/*
 * Cuts a list at its separators and joins the layout bits of the items; names are matched as
 * substrings, so spaces around an item do not matter.
 */
#include "common/config/QORAPOChannelMask.h"

#include <algorithm>

#include "common/values/TextConversions.h"

namespace {

struct Layout {
    std::string_view name;
    QORAPOChannelMask mask;
};

/// The first name that an item contains decides.
constexpr Layout kLayouts[] = {
    {"Mono", kChannelMaskMono},        {"Stereo", kChannelMaskStereo},      {"5.1 Surround", kChannelMask5_1},
    {"7.1 Surround", kChannelMask7_1}, {"11.1 Surround", kChannelMask11_1}, {"Any", kChannelMaskAny},
};

QORAPOChannelMask MaskOfItem(std::string_view item) {
    for (const Layout& layout : kLayouts) {
        if (Contains(item, layout.name)) {
            return layout.mask;
        }
    }
    return kChannelMaskNone;
}

}  // namespace

QORAPOChannelMask ParseChannelMask(std::string_view list) {
    QORAPOChannelMask mask = kChannelMaskNone;
    for (size_t start = 0; start < list.size();) {
        // After the last separator the search gives npos, and npos + 1 would wrap to 0 and restart
        // the loop. "Stereo; 5.1 Surround" is cut at 6 and 20, giving 2 | 4 = 6.
        const size_t end = std::min(list.find_first_of(";,", start), list.size());
        mask |= MaskOfItem(list.substr(start, end - start));
        start = end + 1;
    }
    return mask;
}
