// The ARM branch converter of the XZ file format. The encoder made the targets of BL instructions
// absolute, so that calls to one function look alike; this stage makes them relative again.
#pragma once

#include "decoder/stage.h"

struct xzd_lzma2_state;

struct xzd_filter_state {
    uint32_t filter_id;
    uint32_t position; // Offset in the block of the next byte to convert.
};

// Null when the heap is full. The record is unset until xzd_filter_reset.
xzd_filter_state* xzd_filter_create();

// Starts a block. Refuses any filter but the ARM one.
xzd_result xzd_filter_reset(xzd_filter_state& filter, uint8_t id);

// Decodes a block as xzd_lzma2_decode does and, if that finishes, converts its output in place.
xzd_result xzd_filter_decode(xzd_filter_state& filter, xzd_lzma2_state& lzma2, xzd_io_buffers& io);

// Converts the whole words of `buf` and returns their size. The caller advances the position.
uint32_t xzd_arm_branch_convert(const xzd_filter_state& filter, uint8_t* buf, uint32_t size);
