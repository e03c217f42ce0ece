// The LZ window. It is no buffer of its own, but the output from the last dictionary reset on, so
// it never wraps.
#pragma once

#include <algorithm>
#include <cstdint>

struct xzd_window {
    uint8_t* buf;
    uint32_t flushed; // The caller's out_pos has been advanced up to here.
    uint32_t pos;     // The next byte to write.
    uint32_t filled;  // Bytes that hold data: `pos`, brought up to date after each run.
    uint32_t limit;   // The current run of the symbol loop stops here.
    uint32_t end;     // Room in the output.
    uint32_t size;    // The dictionary size that the block declares.

    // Distance 0 is the byte written last.
    bool reaches(uint32_t distance) const { return distance < pos && distance < size; }
    uint8_t byte_at(uint32_t distance) const { return buf[pos - distance - 1]; }
    void put(uint8_t byte) { buf[pos++] = byte; }
};

// Copies as much of a match as fits below the limit and leaves the rest in `pending_len`. The
// caller has checked the distance, and that there is a byte to copy and room for it.
[[gnu::always_inline]] inline void xzd_window_repeat(xzd_window& window, uint32_t& pending_len,
                                                     uint32_t distance) {
    const uint32_t count = std::min(window.limit - window.pos, pending_len);
    uint8_t* to = window.buf + window.pos;
    const uint8_t* from = to - distance - 1;
    const uint8_t* const end = to + count;
    pending_len -= count;
    window.pos += count;

    // A byte at a time and forwards, so that a match longer than its distance repeats itself.
    do {
        *to++ = *from++;
    } while (to != end);
}
