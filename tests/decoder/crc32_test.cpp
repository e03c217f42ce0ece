// The CRC-32, which takes a ragged head, whole words and a ragged tail in different ways.
#include "decoder/crc32.h"

#include <gtest/gtest.h>

#include "tests/decoder/xz_writer.h"
#include "tests/harness/exact_buffer.h"

namespace {

TEST(Crc32, GivesThePublishedCheckValue) {
    // The table has to exist before the first update.
    xzd_crc32_build_table();
    EXPECT_EQ(xzd_crc32_update(to_bytes("123456789").data(), 9, 0), 0xcbf43926);
}

TEST(Crc32, ContinuesFromAnyAlignmentOverAnyLength) {
    xzd_crc32_build_table();
    for (uint32_t size = 0; size < 160; ++size) {
        const bytes contents = noise(size, size);
        const exact_buffer data{contents};
        // Moving the split starts the second call at every alignment. At either end one of the two
        // calls gets no bytes and must hand back the value it was given.
        for (uint32_t split = 0; split <= size; ++split) {
            const uint32_t head = xzd_crc32_update(data.data(), split, 0);
            // The first result goes in as the starting value of the second call.
            ASSERT_EQ(xzd_crc32_update(data.data() + split, size - split, head),
                      reference_crc32(contents))
                << size << " bytes, split at " << split;
        }
    }
}

} // namespace
