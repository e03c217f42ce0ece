// Runs the chunk decoder alone, for the tests and the fuzzer. Its record, its input and its output
// are each an exact_buffer.
#pragma once

#include "decoder/lzma2.h"
#include "tests/harness/exact_buffer.h"

struct lzma2_setup {
    uint32_t room = 0x20000;
    uint8_t dictionary_byte = 30;
    size_t piece_size = SIZE_MAX; // The most input that one call is given.
};

struct lzma2_run {
    xzd_result result;
    size_t input_used;
    bytes output;
};

inline lzma2_run run_lzma2(std::span<const uint8_t> data, const lzma2_setup& setup = {}) {
    const exact_buffer record{sizeof(xzd_lzma2_state)};
    auto& lzma2 = *reinterpret_cast<xzd_lzma2_state*>(record.data());
    const exact_buffer output{setup.room};

    xzd_result result = xzd_lzma2_configure(lzma2, setup.dictionary_byte);
    size_t used = 0;
    uint32_t produced = 0;
    while (result == xzd_ok && used < data.size()) {
        const exact_buffer piece{
            data.subspan(used, std::min(setup.piece_size, data.size() - used))};
        xzd_io_buffers io{piece.data(), 0, piece.size(), output.data(), produced, output.size()};
        result = xzd_lzma2_decode(lzma2, io);
        used += io.in_pos;
        produced = io.out_pos;
        if (io.in_left() > 0) break;
    }
    return {result, used, output.first(produced)};
}
