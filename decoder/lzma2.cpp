#include "decoder/lzma2.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "boot/heap.h"

namespace {

using enum xzd_chunk_state;

// A state either lets decoding go on or ends the call with a result.
using outcome = std::optional<xzd_result>;
constexpr outcome go_on = std::nullopt;

// Control bytes. The LZMA ones are ranges, each resetting more than the one before; their low five
// bits are the top of the unpacked size.
enum : uint8_t {
    end_marker = 0x00,
    stored_with_dict_reset = 0x01,
    stored = 0x02,
    lzma = 0x80,
    lzma_with_state_reset = 0xa0,
    lzma_with_properties = 0xc0,
    lzma_with_dict_reset = 0xe0,
};

void reset_dictionary(xzd_lzma2_state& s, const xzd_io_buffers& io) {
    s.window.buf = io.out + io.out_pos;
    s.window.end = io.out_left();
    s.window.flushed = s.window.pos = s.window.limit = 0;
    s.chunk.dict_reset_needed = false;
    s.chunk.props_needed = true;
}

void reset_state(xzd_lzma2_state& s) {
    xzd_lzma_reset(s.model);
    s.rc.restart();
}

uint32_t room(const xzd_window& window, const xzd_io_buffers& io) {
    return std::min(window.end - window.pos, io.out_left());
}

// Tells the caller of the bytes that the window has gained, and returns their number.
uint32_t flush(xzd_window& window, xzd_io_buffers& io) {
    const uint32_t produced = window.pos - window.flushed;
    window.flushed = window.pos;
    io.out_pos += produced;
    return produced;
}

outcome read_control(xzd_lzma2_state& s, xzd_io_buffers& io) {
    const uint8_t control = io.take_byte();
    if (control == end_marker) return xzd_finished;

    if (control == stored_with_dict_reset || control >= lzma_with_dict_reset)
        reset_dictionary(s, io);
    if (s.chunk.dict_reset_needed) return xzd_corrupt;

    if (control < lzma) {
        if (control > stored) return xzd_corrupt;
        s.chunk.state = reading_packed_size_high;
        s.chunk.next_state = copying_stored;
        return go_on;
    }

    s.chunk.unpacked_left = (control & 0x1f) << 16;
    s.chunk.state = reading_unpacked_size_high;
    if (control >= lzma_with_properties) {
        s.chunk.props_needed = false;
        s.chunk.next_state = reading_properties;
        return go_on;
    }
    if (s.chunk.props_needed) return xzd_corrupt;
    if (control >= lzma_with_state_reset) reset_state(s);
    s.chunk.next_state = starting_lzma;
    return go_on;
}

// Sizes are big-endian, and stored less one.
outcome read_size_byte(xzd_chunk_control& chunk, uint8_t byte) {
    if (chunk.state == reading_unpacked_size_high) {
        chunk.unpacked_left += byte << 8;
        chunk.state = reading_unpacked_size_low;
    } else if (chunk.state == reading_unpacked_size_low) {
        chunk.unpacked_left += byte + 1;
        chunk.state = reading_packed_size_high;
    } else if (chunk.state == reading_packed_size_high) {
        chunk.packed_left = byte << 8;
        chunk.state = reading_packed_size_low;
    } else {
        chunk.packed_left += byte + 1;
        chunk.state = chunk.next_state;
    }
    return go_on;
}

outcome start_lzma(xzd_lzma2_state& s, xzd_io_buffers& io) {
    if (s.chunk.packed_left < xzd_range_start_bytes) return xzd_corrupt;
    for (; s.rc.start_bytes_left > 0; --s.rc.start_bytes_left) {
        if (io.in_left() == 0) return xzd_ok;
        s.rc.code = s.rc.code << 8 | io.take_byte();
    }
    s.chunk.packed_left -= xzd_range_start_bytes;
    s.chunk.state = decoding_lzma;
    return go_on;
}

// The byte is (pb * 5 + lp) * 9 + lc, taken apart without calling the division routine.
outcome read_properties(xzd_lzma2_state& s, xzd_io_buffers& io) {
    uint32_t lc = io.take_byte();
    uint32_t lp = 0;
    uint32_t pb = 0;
    for (; lc >= 5 * 9; lc -= 5 * 9) ++pb;
    for (; lc >= 9; lc -= 9) ++lp;
    if (pb > xzd_max_position_bits || lc + lp > xzd_max_literal_context_bits) return xzd_corrupt;

    s.model.lc = lc;
    s.model.literal_pos_mask = (1 << lp) - 1;
    s.model.pos_mask = (1 << pb) - 1;
    reset_state(s);
    s.chunk.state = starting_lzma;
    return s.chunk.packed_left < xzd_range_start_bytes ? xzd_corrupt : go_on;
}

// Runs the symbol loop from in[start], starting no symbol beyond in[limit]. Returns the bytes that
// it used, or nothing if the data are corrupt or made it read more than `available`.
std::optional<uint32_t> run_symbols(xzd_lzma2_state& s, const uint8_t* in, uint32_t start,
                                    uint32_t limit, uint32_t available) {
    s.rc.in = in;
    s.rc.in_pos = start;
    s.rc.in_limit = limit;
    if (!xzd_lzma_decode_symbols(s.model, s.rc, s.window)) return std::nullopt;

    const uint32_t used = s.rc.in_pos - start;
    if (used > available) return std::nullopt;
    s.chunk.packed_left -= used;
    return used;
}

// Decodes the waiting bytes, topped up from the input. Leaves in the carry those not yet used.
bool decode_from_carry(xzd_lzma2_state& s, xzd_io_buffers& io) {
    const uint32_t waiting = s.carry_fill;
    const uint32_t added =
        std::min(std::min(2 * xzd_input_margin, s.chunk.packed_left) - waiting, io.in_left());
    const uint32_t total = waiting + added;
    memcpy(s.carry + waiting, io.in + io.in_pos, added);

    uint32_t limit = total;
    if (total == s.chunk.packed_left) {
        memset(s.carry + total, 0, sizeof(s.carry) - total); // The margin after the chunk's end.
    } else if (total >= xzd_input_margin) {
        limit -= xzd_input_margin;
    } else {
        s.carry_fill = total;
        io.in_pos += added;
        return true;
    }

    const auto used = run_symbols(s, s.carry, 0, limit, total);
    if (!used) return false;
    if (*used < waiting) {
        s.carry_fill -= *used;
        memmove(s.carry, s.carry + *used, s.carry_fill);
    } else {
        s.carry_fill = 0;
        io.in_pos += *used - waiting;
    }
    return true;
}

// Decodes the input where it lies, as far as the margin allows, and moves the rest to the carry.
bool decode_from_input(xzd_lzma2_state& s, xzd_io_buffers& io) {
    if (io.in_left() >= xzd_input_margin) {
        const uint32_t safe = std::min(s.chunk.packed_left, io.in_left() - xzd_input_margin);
        const auto used = run_symbols(s, io.in, io.in_pos, io.in_pos + safe, s.chunk.packed_left);
        if (!used) return false;
        io.in_pos += *used;
    }
    if (io.in_left() < xzd_input_margin) {
        s.carry_fill = std::min(io.in_left(), s.chunk.packed_left);
        memcpy(s.carry, io.in + io.in_pos, s.carry_fill);
        io.in_pos += s.carry_fill;
    }
    return true;
}

outcome finish_lzma_chunk(xzd_lzma2_state& s) {
    if (s.chunk.packed_left != 0 || s.model.pending_len != 0 || s.rc.code != 0) return xzd_corrupt;
    s.rc.restart();
    s.chunk.state = expecting_control;
    return go_on;
}

outcome decode_lzma(xzd_lzma2_state& s, xzd_io_buffers& io) {
    xzd_window& window = s.window;
    window.limit = window.pos + std::min(s.chunk.unpacked_left, room(window, io));

    const bool carrying = s.carry_fill > 0 || s.chunk.packed_left == 0;
    if (carrying && !decode_from_carry(s, io)) return xzd_corrupt;
    if (s.carry_fill == 0 && !decode_from_input(s, io)) return xzd_corrupt;

    s.chunk.unpacked_left -= flush(window, io);
    if (s.chunk.unpacked_left == 0) return finish_lzma_chunk(s);

    const bool starved = io.in_left() == 0 && s.carry_fill < s.chunk.packed_left;
    if (starved || io.out_left() == 0) return xzd_ok;
    return go_on;
}

outcome copy_stored(xzd_lzma2_state& s, xzd_io_buffers& io) {
    if (io.out_left() == 0) return xzd_ok;

    xzd_window& window = s.window;
    const uint32_t count = std::min(std::min(s.chunk.packed_left, io.in_left()), room(window, io));
    memcpy(window.buf + window.pos, io.in + io.in_pos, count);
    io.in_pos += count;
    window.pos += count;

    s.chunk.packed_left -= flush(window, io);
    if (s.chunk.packed_left == 0) s.chunk.state = expecting_control;
    return go_on;
}

outcome run_state(xzd_lzma2_state& s, xzd_io_buffers& io) {
    switch (s.chunk.state) {
    case expecting_control: return read_control(s, io);
    case reading_unpacked_size_high:
    case reading_unpacked_size_low:
    case reading_packed_size_high:
    case reading_packed_size_low: return read_size_byte(s.chunk, io.take_byte());
    case reading_properties: return read_properties(s, io);
    case starting_lzma: return start_lzma(s, io);
    case decoding_lzma: return decode_lzma(s, io);
    case copying_stored: return copy_stored(s, io);
    }
    return xzd_corrupt;
}

} // namespace

xzd_lzma2_state* xzd_lzma2_create() {
    return static_cast<xzd_lzma2_state*>(boot_heap_alloc(sizeof(xzd_lzma2_state)));
}

void xzd_lzma2_destroy(xzd_lzma2_state* lzma2) {
    boot_heap_release(lzma2);
}

xzd_result xzd_lzma2_configure(xzd_lzma2_state& lzma2, uint8_t dictionary_byte) {
    if (dictionary_byte > 39) return xzd_unsupported_options;

    lzma2.window.size = (2U + (dictionary_byte & 1)) << (dictionary_byte / 2 + 11);
    lzma2.chunk.state = expecting_control;
    lzma2.chunk.dict_reset_needed = true;
    lzma2.carry_fill = 0;
    return xzd_ok;
}

xzd_result xzd_lzma2_decode(xzd_lzma2_state& lzma2, xzd_io_buffers& io) {
    // Only an LZMA chunk can go on without input, from the carry.
    while (io.in_left() > 0 || lzma2.chunk.state == decoding_lzma)
        if (const outcome result = run_state(lzma2, io)) return *result;
    return xzd_ok;
}
