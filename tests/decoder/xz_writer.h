// Writes XZ containers field by field (The .xz File Format 1.0). Whatever a test leaves alone is
// sound, and every CRC is right, so that a stream has no fault but the one it was given.
#pragma once

#include <optional>

#include "tests/harness/files.h"

// As it comes, a block has a header of 12 bytes and 9 bytes of data: with its check, 25.
struct xz_block {
    bytes header = {0x00, 0x21, 1, 0}; // From the Block Flags on; padded with zeros.
    bytes plain = to_bytes("hello");
    std::optional<bytes> lzma2 = {}; // Otherwise `plain`, as one stored chunk.
    uint8_t padding = 0;
};

struct xz_stream {
    bytes flags = {0, 1};
    std::vector<xz_block> blocks = {{}};
    std::optional<bytes> index = {}; // The Number of Records and the records.
    uint8_t index_padding = 0;
    std::optional<uint32_t> backward_size = {};
    std::optional<bytes> footer_flags = {};
};

bytes write_xz(const xz_stream& stream);
