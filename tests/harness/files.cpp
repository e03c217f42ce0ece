/*
 * Makes repeatable test data, gets words in and out of byte buffers, and moves whole files to and
 * from disk. A scratch folder writes through the same file function as other callers. Its paths
 * are good only while the object lives, since its destructor deletes the folder.
 */
#include "tests/harness/files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

bytes to_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

bytes noise(size_t size, uint32_t seed) {
    std::mt19937 generator{seed};
    bytes result(size);
    // Keeps the low 8 bits of each 32-bit output.
    for (uint8_t& byte : result) byte = generator();
    return result;
}

uint32_t word_at(std::span<const uint8_t> data, size_t offset) {
    uint32_t value = 0;
    // Copied because the offset need not be aligned.
    std::memcpy(&value, data.subspan(offset, sizeof(value)).data(), sizeof(value));
    return value;
}

void set_word_at(std::span<uint8_t> data, size_t offset, uint32_t value) {
    std::memcpy(data.subspan(offset, sizeof(value)).data(), &value, sizeof(value));
}

bytes read_file(const fs::path& path) {
    bytes contents(fs::file_size(path));
    std::ifstream file{path, std::ios::binary};
    if (!file.read(reinterpret_cast<char*>(contents.data()), contents.size()))
        throw std::runtime_error{"cannot read " + path.string()};
    return contents;
}

void write_file(const fs::path& path, std::span<const uint8_t> contents) {
    std::ofstream file{path, std::ios::binary};
    // Without the flush, a full disk might show only in the stream's destructor, which reports
    // nothing.
    if (!file.write(reinterpret_cast<const char*>(contents.data()), contents.size()).flush())
        throw std::runtime_error{"cannot write " + path.string()};
}

fs::path project_path(std::string_view relative) {
    return fs::path{QUARN_ROOT} / relative;
}

scratch_folder::scratch_folder() {
    std::string name = fs::temp_directory_path() / "quarn-XXXXXX";
    // Overwrites the six X's in place, so the name is final only afterwards.
    if (!mkdtemp(name.data())) throw std::runtime_error{"cannot create " + name};
    path_ = name;
}

scratch_folder::~scratch_folder() {
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, which would end the
    // program in a destructor.
    fs::remove_all(path_, ignored);
}

std::string scratch_folder::add(std::string_view name, std::span<const uint8_t> contents) const {
    write_file(path_ / name, contents);
    return path_ / name;
}
