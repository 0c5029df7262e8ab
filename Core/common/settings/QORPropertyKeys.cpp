#include "common/settings/QORPropertyKeys.h"

#include <array>
#include <string_view>

#include "common/endpoints/QORAPOClassIds.h"
#include "common/endpoints/QORAPOGuid.h"
#include "common/values/TextConversions.h"

namespace {

constexpr wchar_t kFormatId[] = L"{CFEC5E42-3D00-4C9B-B7EA-CAE0D67E58DE}";

/// The ids of the set. Many have no meaning in this library, but their stores are opened all the same.
struct PidRange {
    uint32_t first;
    uint32_t last;
};
constexpr PidRange kPidRanges[] = {{101, 101}, {103, 142}, {201, 207}, {301, 302}, {304, 314},
                                   {401, 402}, {404, 414}, {501, 502}, {504, 514}, {601, 602}};

/// The APO class whose store holds each block of ids.
constexpr const GUID* kClassOfBlock[] = {nullptr,       &kEndpointWideApoClass, &kEndpointWideApoClass, &kSfxApoClass,
                                         &kMfxApoClass, &kEfxApoClass,          &kEfxApoClass};

/// Null for an id that lies in no block.
const GUID* ApoClassOf(uint32_t pid) {
    const uint32_t block = pid / kPidBlockSize;
    return block < std::size(kClassOfBlock) ? kClassOfBlock[block] : nullptr;
}

/// ApoClassOf() as text, empty for no class. Made once: the registry fallback asks at every write.
const std::string& ClassTextOf(uint32_t pid) {
    static const auto texts = [] {
        std::array<std::string, std::size(kClassOfBlock)> made;
        for (size_t block = 0; block < made.size(); ++block) {
            if (kClassOfBlock[block] != nullptr) {
                QORGuidToText(*kClassOfBlock[block], made[block]);
            }
        }
        return made;
    }();
    static const std::string none;
    const uint32_t block = pid / kPidBlockSize;
    return block < texts.size() ? texts[block] : none;
}

std::vector<QORCapxKeyRow> BuildPropertyKeyTable() {
    std::vector<QORCapxKeyRow> rows;
    for (const PidRange& range : kPidRanges) {
        for (uint32_t pid = range.first; pid <= range.last; ++pid) {
            rows.push_back({*ApoClassOf(pid), QORCapxStoreType::kUser, MakePropertyKeyText(pid)});
        }
    }
    return rows;
}

}  // namespace

const std::vector<QORCapxKeyRow>& GetPropertyKeyTable() {
    static const std::vector<QORCapxKeyRow> table = BuildPropertyKeyTable();
    return table;
}

std::wstring MakePropertyKeyText(uint32_t pid) {
    const std::string digits = std::to_string(pid);
    return std::wstring(kFormatId) + L',' + std::wstring(digits.begin(), digits.end());
}

std::string GetApoClassForKey(const std::wstring& keyText) {
    const size_t comma = keyText.find(L',');
    if (comma == std::wstring::npos) {
        return {};
    }
    const int32_t pid = ParseLeadingInt(std::wstring_view(keyText).substr(comma + 1));
    return pid > 0 ? ClassTextOf(pid) : std::string();
}
