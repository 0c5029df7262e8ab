#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/QORMutex.h"
#include "common/config/QORAPOConfigurationFile.h"

/// The configuration files that this process has parsed, by their exact path.
class QORAPOConfigurationFile::DocumentCache {
public:
    /// Any number of threads may read its element names, attributes and texts at once.
    using Document = std::shared_ptr<const tinyxml2::XMLDocument>;

    static DocumentCache& Instance();

    /// Reads the file unless it is cached and `reload` is false. Null, leaving no entry, when it does not parse.
    Document Get(const std::wstring& path, bool reload);

private:
    QORMutex mutex;
    std::map<std::wstring, Document> documents;
};
