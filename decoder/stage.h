// What the stages of the decoder have in common: container, branch filter and LZMA2.
#pragma once

#include <cstdint>

enum [[nodiscard]] xzd_result : uint32_t{
    xzd_ok = 0,       // Nothing wrong so far, but not at the end either.
    xzd_finished = 1, // The end of what was being read.
    xzd_out_of_memory = 3,
    xzd_not_xz = 5,
    xzd_unsupported_options = 6,
    xzd_corrupt = 7,     // Damaged, or cut short.
    xzd_no_progress = 8, // Input is left, but no room for output.
};

// The whole input and the whole output. Each stage moves the positions past what it has used.
struct xzd_io_buffers {
    const uint8_t* in;
    uint32_t in_pos;
    uint32_t in_size;
    uint8_t* out;
    uint32_t out_pos;
    uint32_t out_size;

    uint32_t in_left() const { return in_size - in_pos; }
    uint32_t out_left() const { return out_size - out_pos; }

    // The caller has checked in_left().
    uint8_t take_byte() { return in[in_pos++]; }
};
