// The decoder's entry: the expected size, what follows the stream, and its use of the heap.
#include <gtest/gtest.h>

#include "boot/heap.h"
#include "decoder/crc32.h"
#include "decoder/stream.h"
#include "scripts/host/hosted_loader.h"
#include "tests/decoder/lzma2_writer.h"
#include "tests/decoder/samples.h"
#include "tests/decoder/stream_checks.h"
#include "tests/decoder/xz_writer.h"

namespace {

class Decompress : public testing::Test {
protected:
    Decompress() {
        // Two blocks of different kinds: "abc", 30 bytes copied from three back and "d" make 34
        // compressed bytes, and the default block adds the five of "hello".
        lzma2_writer writer;
        const bytes chunk = writer.literals("abc").match(2, 30).literals("d").chunk(0xe0);
        const xz_block compressed{.plain = writer.plain(), .lzma2 = join({chunk, end_marker})};
        const xz_block stored{};
        plain = join({compressed.plain, stored.plain});
        stream = write_xz({.blocks = {compressed, stored}});
        // Every test starts with an empty heap, on which those that measure it rely.
        reset_hosted_heap();
    }

    bytes plain;
    bytes stream;
};

TEST_F(Decompress, WithoutAnExpectedSizeAnyLengthWillDo) {
    const auto [message, output] = decompress(stream, plain.size(), std::nullopt);
    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(output, plain);
}

TEST_F(Decompress, AnyLengthButTheExpectedOneIsCorrupt) {
    // The room is only as large as the expected size, so a byte beyond it would show.
    for (uint32_t size = 0; size < plain.size() + 3; ++size) {
        // A room that is too small is reported as corrupt here, not as a lack of room, because it
        // equals the expected size.
        const auto message = decompress(stream, size, size).message;
        EXPECT_EQ(message.value_or(""), size == plain.size() ? "" : corrupt.message) << size;
    }
    // A stream without blocks is sound and ends at once, having produced nothing, so only the
    // comparison with the expected size can refuse it.
    EXPECT_EQ(decompress(write_xz({.blocks = {}}), 1, 1).message, corrupt.message);
}

TEST_F(Decompress, WhatFollowsTheStreamIsIgnored) {
    // The second stream is whole and valid, yet its contents must not be appended.
    for (const bytes& following : {bytes(3), noise(4), stream}) {
        const auto [message, output] =
            decompress(join({stream, following}), plain.size(), plain.size());
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(output, plain);
    }
}

TEST_F(Decompress, AFailureLeavesNothingBehindForTheNextCall) {
    // The heap is not reset between the calls, so a record left behind by a cut stream would be
    // met by the next one.
    for (size_t size = 0; size < stream.size(); ++size) {
        const bytes cut{stream.begin(), stream.begin() + size};
        EXPECT_EQ(decompress(cut, plain.size(), std::nullopt).message, corrupt.message) << size;
        EXPECT_EQ(decompress(stream, plain.size(), std::nullopt).message, std::nullopt) << size;
    }
}

TEST_F(Decompress, OneDecoderTakesStreamAfterStream) {
    const bytes input = join({stream, stream});
    bytes output(2 * plain.size());
    xzd_io_buffers io{input.data(),  0, static_cast<uint32_t>(input.size()),
                      output.data(), 0, static_cast<uint32_t>(output.size())};

    // Calling the decoder directly means preparing its CRC table here.
    xzd_crc32_build_table();
    xzd_stream_state& decoder = *xzd_decoder_create();
    EXPECT_EQ(xzd_stream_decode(decoder, io), xzd_finished);
    // The positions in `io` carry on from the first call, so this one starts at the second stream.
    // The decoder must have returned to its initial state by itself.
    EXPECT_EQ(xzd_stream_decode(decoder, io), xzd_finished);
    EXPECT_EQ(output, join({plain, plain}));
}

TEST_F(Decompress, TakesThreeRecordsOfAtMost29720Bytes) {
    ASSERT_NE(xzd_decoder_create(), nullptr);
    EXPECT_EQ(boot_heap_live_count, 3);
    EXPECT_LE(boot_heap_next - boot_heap_start, 29'720U);
}

TEST_F(Decompress, ReportsAFullHeapAtEachOfItsRecords) {
    // Created just to learn the layout: the decoder's own record comes first, then the filter's
    // and that of LZMA2. The offsets stay valid after the heap is reset.
    const xzd_stream_state* decoder = xzd_decoder_create();
    const uint32_t second = address_of(decoder->filter) - boot_heap_start;
    const uint32_t third = address_of(decoder->lzma2) - boot_heap_start;
    const uint32_t all = boot_heap_next - boot_heap_start;

    // Each heap ends just inside the record that is to be refused.
    for (const uint32_t heap_size : {1U, second + 1, third + 1, all}) {
        SCOPED_TRACE(heap_size);
        reset_hosted_heap(heap_size);
        EXPECT_EQ(decompress(stream, plain.size(), plain.size()).message,
                  "XZ decompressor ran out of memory");
        // When the first is refused there is no release, which alone brings the heap back.
        if (heap_size > second) {
            EXPECT_EQ(boot_heap_next, boot_heap_start);
        }
    }
    // A record may not reach the very end of the heap: `all` bytes were too few, and one more is
    // enough.
    reset_hosted_heap(all + 1);
    EXPECT_EQ(decompress(stream, plain.size(), plain.size()).message, std::nullopt);
}

} // namespace
