// LZMA2: the data of one XZ block, as a sequence of stored chunks and LZMA chunks.
#pragma once

#include "decoder/lzma.h"
#include "decoder/stage.h"

enum class xzd_chunk_state : uint32_t {
    expecting_control,
    reading_unpacked_size_high,
    reading_unpacked_size_low,
    reading_packed_size_high,
    reading_packed_size_low,
    reading_properties,
    starting_lzma,
    decoding_lzma,
    copying_stored,
};

struct xzd_chunk_control {
    xzd_chunk_state state;
    xzd_chunk_state next_state; // What follows the packed size.
    uint32_t unpacked_left;
    uint32_t packed_left; // Counts what waits in the carry too.
    bool dict_reset_needed;
    bool props_needed;
};

struct xzd_lzma2_state {
    xzd_range_decoder rc;
    xzd_window window;
    xzd_chunk_control chunk;
    xzd_lzma_model model;

    // The symbol loop reads ahead unchecked, so bytes too close to the end of the input are decoded
    // from here instead.
    uint32_t carry_fill;
    uint8_t carry[3 * xzd_input_margin];
};

// Null when the heap is full. The record is unset until xzd_lzma2_configure.
xzd_lzma2_state* xzd_lzma2_create();
void xzd_lzma2_destroy(xzd_lzma2_state* lzma2);

// Starts a block. Refuses a dictionary above 3 GiB.
xzd_result xzd_lzma2_configure(xzd_lzma2_state& lzma2, uint8_t dictionary_byte);

// xzd_finished after the end marker, xzd_ok when input or room ran out first, or xzd_corrupt.
xzd_result xzd_lzma2_decode(xzd_lzma2_state& lzma2, xzd_io_buffers& io);
