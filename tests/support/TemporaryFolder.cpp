/*
 * Makes a randomly named folder for a test, fills it on request and removes it on destruction.
 */
#include "support/TemporaryFolder.h"

#include <fstream>
#include <random>

namespace test {

TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent) {
    std::random_device random;
    // create_directory answers false when the name is taken, so a clash draws new numbers; other
    // errors throw.
    do {
        path = parent / ("qor-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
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
