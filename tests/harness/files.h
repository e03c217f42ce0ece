// Files and test data. Whatever cannot be read or written throws, which fails the test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "tests/harness/bytes.h"

bytes to_bytes(std::string_view text);

// Bytes that do not compress, the same for the same seed.
bytes noise(size_t size, uint32_t seed = 1);

// Little-endian, and checked against the size.
uint32_t word_at(std::span<const uint8_t> data, size_t offset);
void set_word_at(std::span<uint8_t> data, size_t offset, uint32_t value);

bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::span<const uint8_t> contents);

// A path in this checkout, such as "scripts/build-image".
std::filesystem::path project_path(std::string_view relative);

// A folder that is removed, with its contents, at the end of its scope.
class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ / name; }

    // Writes a file in the folder and returns its path.
    std::string add(std::string_view name, std::span<const uint8_t> contents) const;

private:
    std::filesystem::path path_;
};
