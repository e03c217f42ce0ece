// The LZ window. It is no buffer of its own, but the output from the last dictionary reset on, so
// it never wraps.
#pragma once

#include <cstdint>

struct xzd_window {
    uint8_t* buf;
    uint32_t flushed; // The caller's out_pos has been advanced up to here.
    uint32_t pos;     // The next byte to write.
    uint32_t limit;   // The current run of the symbol loop stops here.
    uint32_t end;     // Room in the output.
    uint32_t size;    // The dictionary size that the block declares.

    uint32_t filled() const { return pos; }

    // Distance 0 is the byte written last.
    bool reaches(uint32_t distance) const { return distance < filled() && distance < size; }
    uint8_t byte_at(uint32_t distance) const { return buf[pos - distance - 1]; }
    void put(uint8_t byte) { buf[pos++] = byte; }
};

// Copies a match of at least one byte. What does not fit below the limit is left in `pending_len`.
// The caller has checked the distance, and that there is room for a byte.
inline void xzd_window_repeat(xzd_window& window, uint32_t length, uint32_t distance,
                              uint32_t& pending_len) {
    if (const uint32_t room = window.limit - window.pos; length > room) [[unlikely]] {
        pending_len = length - room;
        length = room;
    }
    uint8_t* to = window.buf + window.pos;
    const uint8_t* from = to - distance - 1;
    const uint8_t* const end = to + length;
    window.pos += length;

    // A byte at a time and forwards, so that a match longer than its distance repeats itself.
#pragma GCC unroll 2
    do {
        *to++ = *from++;
    } while (to != end);
}
