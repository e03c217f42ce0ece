#include "decoder/branch_filter.h"

#include "boot/heap.h"
#include "decoder/lzma2.h"

namespace {

constexpr uint8_t arm_filter_id = 0x07;
constexpr uint8_t unconditional_bl = 0xeb; // The instruction's top byte.
constexpr uint32_t pc_read_ahead = 8;

// The low three bytes of a BL count words.
void make_relative(uint8_t* instruction, uint32_t position) {
    const uint32_t target = instruction[0] | instruction[1] << 8 | instruction[2] << 16;
    const uint32_t distance = (target * 4 - (position + pc_read_ahead)) / 4;
    instruction[0] = static_cast<uint8_t>(distance);
    instruction[1] = static_cast<uint8_t>(distance >> 8);
    instruction[2] = static_cast<uint8_t>(distance >> 16);
}

} // namespace

xzd_filter_state* xzd_filter_create() {
    return static_cast<xzd_filter_state*>(boot_heap_alloc(sizeof(xzd_filter_state)));
}

xzd_result xzd_filter_reset(xzd_filter_state& filter, uint8_t id) {
    if (id != arm_filter_id) return xzd_unsupported_options;
    filter = {.filter_id = id, .position = 0};
    return xzd_ok;
}

xzd_result xzd_filter_decode(xzd_filter_state& filter, xzd_lzma2_state& lzma2, xzd_io_buffers& io) {
    // The output is also the dictionary, so it must stay as it is until the last match is copied.
    const uint32_t start = io.out_pos;
    const xzd_result result = xzd_lzma2_decode(lzma2, io);
    if (result == xzd_finished)
        filter.position += xzd_arm_branch_convert(filter, io.out + start, io.out_pos - start);
    return result;
}

uint32_t xzd_arm_branch_convert(const xzd_filter_state& filter, uint8_t* buf, uint32_t size) {
    const uint32_t position = filter.position;
    size &= ~3U;
#pragma GCC unroll 2
    for (uint32_t i = 0; i != size; i += 4)
        if (buf[i + 3] == unconditional_bl) [[unlikely]]
            make_relative(buf + i, position + i);
    return size;
}
