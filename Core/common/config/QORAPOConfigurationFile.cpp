/*
 * Turns an XML document, cached or in memory, into properties and operating modes, and answers
 * lookups on them. Both ways of loading meet in ReadDocument, which clears the earlier content
 * before it looks at the new document, so a failed load leaves no old modes behind. The default
 * mode is settled last, when the properties and all modes are known.
 */
#include "common/config/QORAPOConfigurationFile.h"

#include <utility>

#include "common/config/DocumentCache.h"
#include "common/config/OperatingModeReader.h"
#include "common/config/XmlElements.h"

namespace {

using tinyxml2::XMLElement;

bool IsModeOfLoadType(const XMLElement& element, uint32_t loadType) {
    switch (loadType) {
        case QORAPOConfigurationFile::kEndpointModes:
            // A missing and an empty selector look the same here. A mode with a selector other
            // than "dsp" belongs to neither load type.
            return GetAttribute(element, "selector").empty();
        case QORAPOConfigurationFile::kDspModes:
            return HasKeyword(element, "selector", "dsp");
        default:
            return false;
    }
}

/// Copies the last mode that fits to `out`, and answers how many fit.
template <typename Fits>
size_t CopyLastMode(const QORAPOConfigurationFile::OperatingModes& modes, QORAPOOperatingMode& out, Fits fits) {
    const QORAPOOperatingMode* last = nullptr;
    size_t count = 0;
    for (const auto& mode : modes) {
        if (fits(*mode)) {
            last = mode.get();
            ++count;
        }
    }
    if (last != nullptr) {
        out = *last;
    }
    return count;
}

size_t CopyLastModeWithId(const QORAPOConfigurationFile::OperatingModes& modes, const QORAPOOperatingModeId& id,
                          QORAPOOperatingMode& out) {
    return CopyLastMode(modes, out, [&](const QORAPOOperatingMode& mode) { return mode.GetId() == id; });
}

}  // namespace

uint32_t QORAPOConfigurationFile::Load(const std::wstring& path, uint32_t type, uint32_t location, uint8_t /*keep*/,
                                       bool reload) {
    // This pointer keeps the document alive while it is read, even if another thread reloads the
    // path meanwhile.
    const DocumentCache::Document document = DocumentCache::Instance().Get(path, reload);
    return ReadDocument(document.get(), type, location);
}

uint32_t QORAPOConfigurationFile::LoadFromText(std::string_view xml, uint32_t type, uint32_t location) {
    tinyxml2::XMLDocument document;
    const bool parsed = document.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS;
    return ReadDocument(parsed ? &document : nullptr, type, location);
}

uint32_t QORAPOConfigurationFile::ReadDocument(const tinyxml2::XMLDocument* document, uint32_t type,
                                               uint32_t location) {
    // The default mode and the database name stay until a file replaces them.
    loadType = type;
    productName.clear();
    properties.Clear();
    modes.clear();

    const XMLElement* root = document != nullptr ? document->RootElement() : nullptr;
    if (root == nullptr || !IsNamed(*root, "vyr_configuration")) {
        return kNoConfiguration;
    }
    return Parse(*root, location);
}

uint32_t QORAPOConfigurationFile::Parse(const XMLElement& root, uint32_t location) {
    // A rejected mode followed by non-empty properties ends as kLoaded; the other order ends as
    // kRejectedMode. Accepted modes stay in the list whatever the result is.
    uint32_t result = kNoConfiguration;
    ForEachChild(root, [&](const XMLElement& child) {
        if (IsNamed(child, "properties")) {
            result = ReadProperties(child);
        } else if (IsNamed(child, "operating_mode") && IsModeOfLoadType(child, loadType)) {
            if (auto mode = ReadOperatingMode(child, location)) {
                modes.push_back(std::move(mode));
            } else {
                result = kRejectedMode;
            }
        }
    });
    // The order of the tests matters: ReadFrom changes the default identifier even when it answers
    // false, so it must run only after a successful load. The first mode then steps in; without
    // modes the identifier stays invalid.
    if (result == kLoaded && !defaultModeId.ReadFrom(properties) && !modes.empty()) {
        defaultModeId = modes.front()->GetId();
    }
    return result;
}

uint32_t QORAPOConfigurationFile::ReadProperties(const XMLElement& element) {
    properties.Clear();
    // Any child node counts, so an element that holds only a comment is not empty and gives
    // kLoaded.
    if (element.NoChildren()) {
        return kEmptyProperties;
    }
    ForEachChild(element, [this](const XMLElement& child) {
        if (IsNamed(child, "control")) {
            ReadControl(child, properties);
        }
    });
    if (const QORVEKValue* product = properties.Find("Product Name")) {
        productName = product->GetWString();
    }
    if (const QORVEKValue* database = properties.Find("Database File Name")) {
        databaseFileName = database->GetWString();
    }
    return kLoaded;
}

bool QORAPOConfigurationFile::FindOperatingMode(const QORAPOOperatingModeId& id, QORAPOOperatingMode& out) const {
    // With two modes of the same identifier, `out` receives the second although the answer is
    // false.
    return CopyLastModeWithId(modes, id, out) == 1;
}

bool QORAPOConfigurationFile::FindOperatingModeForDevice(const QORAPOOperatingModeId& id,
                                                         QORAPOOperatingMode& out) const {
    // The mode asked for is itself excluded, even if it is marked. With two other marked modes for
    // the speaker the answer is false, without falling back to the identifier. The fallback,
    // unlike FindOperatingMode, accepts duplicates and takes the last.
    const size_t autoMicCount = CopyLastMode(modes, out, [&](const QORAPOOperatingMode& mode) {
        return mode.IsAutoMic() && mode.GetId().speaker.Equals(id.speaker) && mode.GetId() != id;
    });
    return autoMicCount != 0 ? autoMicCount == 1 : CopyLastModeWithId(modes, id, out) != 0;
}
