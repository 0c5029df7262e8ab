/*
 * Parses a configuration file once per path and hands out the same read-only document until a
 * reload is asked for. The mutex is held through the parse, so threads that want the same new path
 * wait and then share one result. Element names, attributes and texts are put into final form
 * before the document is published, which lets readers work without the mutex.
 */
#include "common/config/DocumentCache.h"

#include <tinyxml2.h>

#include <cstdio>

#include "common/values/TextConversions.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

UniqueFile OpenForReading(const std::wstring& path) {
#ifdef _WIN32
    return UniqueFile(_wfopen(path.c_str(), L"rb"));
#else
    return UniqueFile(std::fopen(WideToNarrow(path).c_str(), "rb"));
#endif
}

/// tinyxml2 terminates and unescapes each string in place when it is first read. Once this has read them all, reading
/// the document no longer writes to it.
class StringFinisher final : public tinyxml2::XMLVisitor {
public:
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override {
        element.Name();
        for (; attribute != nullptr; attribute = attribute->Next()) {
            attribute->Name();
            attribute->Value();
        }
        // True makes tinyxml2 go on to the children; false would leave their strings unread.
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        text.Value();
        return true;
    }
};

std::shared_ptr<const tinyxml2::XMLDocument> ParseFile(const std::wstring& path) {
    const UniqueFile file = OpenForReading(path);
    auto document = std::make_shared<tinyxml2::XMLDocument>();
    if (!file || document->LoadFile(file.get()) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    StringFinisher finisher;
    document->Accept(&finisher);
    return document;
}

}  // namespace

QORAPOConfigurationFile::DocumentCache& QORAPOConfigurationFile::DocumentCache::Instance() {
    static DocumentCache cache;
    return cache;
}

auto QORAPOConfigurationFile::DocumentCache::Get(const std::wstring& path, bool reload) -> Document {
    const std::lock_guard lock(mutex);
    if (reload) {
        // Erasing first means that a failed reload leaves no stale entry. Holders of the old
        // document keep it alive through their own pointers.
        documents.erase(path);
    } else if (const auto cached = documents.find(path); cached != documents.end()) {
        return cached->second;
    }
    Document document = ParseFile(path);
    if (document) {
        documents.emplace(path, document);
    }
    return document;
}
