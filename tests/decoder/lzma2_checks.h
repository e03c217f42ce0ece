// What the tests ask of raw LZMA2 data.
#pragma once

#include <gtest/gtest.h>

#include "tests/decoder/lzma2_runner.h"
#include "tests/decoder/lzma2_writer.h"
#include "tests/decoder/samples.h"

// Where the chunks are followed by this, they are decoded in place and not from the carry.
inline const bytes end_marker_and_margin(32, 0x00);

// The chunks decode to `plain`, in exactly that much room, from the carry and in place.
inline void expect_chunks_decode(const bytes& chunks, const bytes& plain, lzma2_setup setup = {}) {
    setup.room = plain.size();
    for (const bytes& rest : {end_marker, end_marker_and_margin}) {
        const lzma2_run run = run_lzma2(join({chunks, rest}), setup);
        EXPECT_EQ(run.result, xzd_finished);
        EXPECT_EQ(run.input_used, chunks.size() + 1);
        EXPECT_EQ(run.output, plain);
    }
}

inline void expect_chunks_corrupt(const bytes& chunks, const lzma2_setup& setup = {}) {
    for (const bytes& rest : {end_marker, end_marker_and_margin})
        EXPECT_EQ(run_lzma2(join({chunks, rest}), setup).result, xzd_corrupt);
}
