#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test {

/// A new, empty folder whose name no other test uses. It is deleted with all its contents at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return path; }
    /// Writes a file byte for byte and answers its full path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view contents) const;

private:
    std::filesystem::path path;
};

}  // namespace test
