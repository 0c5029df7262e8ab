#include "support/TemporaryFolder.h"

#include <fstream>

#include "support/IsolatedRegistry.h"

namespace test {

TemporaryFolder::TemporaryFolder() : path(std::filesystem::temp_directory_path() / (L"qor-" + UniqueName())) {
    std::filesystem::create_directories(path);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::filesystem::path& name, std::string_view contents) const {
    std::ofstream file;
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file.open(path / name, std::ios::binary);
    file << contents;
    return path / name;
}

}  // namespace test
