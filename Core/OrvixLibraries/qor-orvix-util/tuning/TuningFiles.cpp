/*
 * Loads fixed-size binary records by copying a file's bytes straight into a struct, so the
 * struct's layout is the file format. The readers differ only in the record type and the offset
 * they give the shared template.
 */
#include "qor-orvix-util/tuning/TuningFiles.h"

#include <filesystem>
#include <fstream>

#include "common/values/TextConversions.h"

namespace {

constexpr std::streamoff kCrosstalkRecordOffset = 768;

/// The record at `offset` of the file; where the file ends early, the rest of the record stays zero. Bytes behind the
/// record are not read.
template <typename Record>
std::optional<Record> ReadRecord(const std::wstring& folder, const std::string& name, std::streamoff offset = 0) {
    const std::wstring wideName = NarrowToWide(name);
    // With an empty name the path would be the folder itself.
    if (folder.empty() || wideName.empty()) {
        return std::nullopt;
    }
    std::ifstream file(std::filesystem::path(folder + wideName), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Zeroed first, because a short read leaves the rest of the record untouched.
    Record record{};
    file.seekg(offset).read(reinterpret_cast<char*>(&record), sizeof(record));
    // Reaching the end of the file sets failbit and eofbit but not badbit, so a short file still
    // gives a record.
    if (file.bad()) {
        return std::nullopt;
    }
    return record;
}

}  // namespace

std::optional<OrvixTuningBlob> ReadTuningFile(const std::wstring& folder, const std::string& name) {
    return ReadRecord<OrvixTuningBlob>(folder, name);
}

std::optional<OrvixTuningBlob> ReadHeadphoneEqFile(const std::wstring& folder, const std::string& name) {
    return ReadRecord<OrvixTuningBlob>(folder, name);
}

std::optional<OrvixAeqRecord> ReadParametricEqFile(const std::wstring& folder, const std::string& name) {
    return ReadRecord<OrvixAeqRecord>(folder, name);
}

std::optional<OrvixAmbiDeviceRecord> ReadCrosstalkFile(const std::wstring& folder, const std::string& name) {
    return ReadRecord<OrvixAmbiDeviceRecord>(folder, name, kCrosstalkRecordOffset);
}
