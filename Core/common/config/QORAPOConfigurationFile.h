#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/config/QORAPOLocation.h"
#include "common/config/QORAPOOperatingMode.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

/// An endpoint's XML configuration: its properties and its operating modes. An object is for one thread at a time, but
/// any number of them may load the same file at once.
class QORAPOConfigurationFile {
public:
    using OperatingModes = std::vector<std::shared_ptr<QORAPOOperatingMode>>;

    /// Which modes are read; any other number reads none.
    enum LoadType : uint32_t {
        kEndpointModes = 0,  ///< Those without a selector.
        kDspModes = 1,       ///< Those whose selector is "dsp".
    };

    /// Each `properties` element and each rejected mode sets the result, and the last one in the file decides.
    enum LoadResult : uint32_t {
        kLoaded = 0,
        kEmptyProperties = 2,
        kRejectedMode = 3,
        kNoConfiguration = 6,  ///< No file, malformed XML, another root element, or nothing that set the result.
    };

    /// The location under which every chain is read.
    static constexpr uint32_t kAllLocations = 0;

    /// Replaces the properties and modes by those of the file and answers a LoadResult. With a QORAPOLocation other
    /// than kAllLocations only the `chain_v2` elements of that position are read. A file that has parsed once is served
    /// from a process-wide cache until someone asks to `reload` it. `keep` has no effect.
    uint32_t Load(const std::wstring& path, uint32_t type, uint32_t location, uint8_t keep, bool reload);
    /// The same for a document in memory; nothing is cached.
    uint32_t LoadFromText(std::string_view xml, uint32_t type, uint32_t location);

    /// In the order of the file.
    const OperatingModes& GetOperatingModes() const { return modes; }
    /// The mode that the properties name, else the first one.
    const QORAPOOperatingModeId& GetDefaultOperatingModeId() const { return defaultModeId; }
    const QORVEKValueList& GetProperties() const { return properties; }
    const std::wstring& GetProductName() const { return productName; }
    const std::wstring& GetDatabaseFileName() const { return databaseFileName; }
    uint32_t GetLoadType() const { return loadType; }

    /// Copies the last mode with that identifier to `out`; true when there is exactly one.
    bool FindOperatingMode(const QORAPOOperatingModeId& id, QORAPOOperatingMode& out) const;
    /// Prefers another mode for the same speaker that is marked `auto_mic`, of which there must be only one, to the
    /// last mode with that identifier.
    bool FindOperatingModeForDevice(const QORAPOOperatingModeId& id, QORAPOOperatingMode& out) const;

private:
    class DocumentCache;

    uint32_t ReadDocument(const tinyxml2::XMLDocument* document, uint32_t type, uint32_t location);
    uint32_t Parse(const tinyxml2::XMLElement& root, uint32_t location);
    uint32_t ReadProperties(const tinyxml2::XMLElement& element);

    QORVEKValueList properties;
    std::wstring productName;
    OperatingModes modes;
    QORAPOOperatingModeId defaultModeId;
    std::wstring databaseFileName;
    uint32_t loadType = kEndpointModes;
};
