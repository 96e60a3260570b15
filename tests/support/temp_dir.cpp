// Temporary folders and whole-file reads and writes for tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zomera::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zomera-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own writable buffer is
    // passed, and it creates the folder itself.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Removal errors are ignored so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // The whole file is read, up to its end, into the byte vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Missing parent folders are created first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after writing, so a file that failed to open is reported here
    // too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFileText(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace zomera::test
