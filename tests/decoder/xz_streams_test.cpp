// Streams made by xz: whole, cut short, and with one bit flipped.
#include <gtest/gtest.h>

#include "scripts/host/hosted_loader.h"
#include "tests/decoder/samples.h"
#include "tests/decoder/stream_checks.h"
#include "tests/harness/process.h"

namespace {

// The Stream Header takes 12 bytes and the size byte of the first Block Header one more.
constexpr size_t first_block_flags = 13;
// After the Stream Header comes a Block Header of 12 bytes. It has that size with LZMA2 alone and
// with the ARM filter before it, because padding makes up the difference.
constexpr size_t first_control_byte = 24; // In a block without size fields.

// The options can override the check and the threads.
bytes xz(const command& options, const bytes& plain) {
    return output_of(command{"xz", "--check=crc32", "--threads=1"} + options, plain);
}

void expect_round_trip(const command& options, const bytes& plain) {
    SCOPED_TRACE(to_string(options));
    expect_stream_decodes(xz(options, plain), plain);
}

TEST(XzStreams, BothChecksDecodeWithAndWithoutTheArmFilter) {
    // Three bytes more than a multiple of four, so the data ends in a piece of a word, which the
    // ARM filter has to pass on unchanged.
    const bytes plain = kernel_like(100'003);
    for (const char* check : {"--check=crc32", "--check=none"}) {
        expect_round_trip({check, "--lzma2=preset=0"}, plain);
        expect_round_trip({check, "--arm", "--lzma2=dict=128MiB"}, plain);
    }
}

TEST(XzStreams, EveryShapeOfTheModelDecodes) {
    const bytes plain = kernel_like(100'000);
    // LZMA2 lets lc and lp add up to 4 at most. The list holds both ends of that limit, and pb
    // takes each value from 0 to 4.
    for (const std::string shape : {"lc=0,lp=0,pb=0", "lc=4,lp=0,pb=4", "lc=0,lp=4,pb=1",
                                    "lc=1,lp=2,pb=2", "lc=2,lp=2,pb=3", "lc=3,lp=1,pb=0"})
        expect_round_trip({"--lzma2=dict=1MiB," + shape}, plain);
}

TEST(XzStreams, SeveralBlocksDecodeWithAndWithoutSizeFields) {
    // More blocks than one byte of the Index can count, of a size that shifts the filter's words.
    const bytes plain = kernel_like(40'000);
    // 40'000 bytes make 133 blocks, and a count above 127 needs a second byte. As 301 is 4 * 75 +
    // 1, each block starts one byte further from the word boundary than the last.
    const command options = {"--block-size=301", "--arm", "--lzma2=dict=4KiB"};

    const bytes without_sizes = xz(options, plain);
    ASSERT_EQ(without_sizes[first_block_flags], 0x01);
    expect_stream_decodes(without_sizes, plain);

    // The later --threads wins, and xz writes both size fields when it runs in threaded mode. They
    // show as the bits 0x80 and 0x40 of the Block Flags; the 1 below them stands for two filters.
    const bytes with_sizes = xz(options + command{"--threads=2"}, plain);
    ASSERT_EQ(with_sizes[first_block_flags], 0xc1);
    expect_stream_decodes(with_sizes, plain);
}

TEST(XzStreams, StoredChunksDecodeAmongLzmaChunks) {
    const bytes plain =
        join({noise(150'000), kernel_like(200'000), noise(150'000, 2), noise(1000)});
    const bytes stream = xz({"--lzma2=dict=1MiB"}, plain);
    // 0x01 is a stored chunk that resets the dictionary. Without this check, the test could pass
    // on a stream that holds no such chunk at its start.
    ASSERT_EQ(stream[first_control_byte], 0x01);
    expect_stream_decodes(stream, plain);
}

TEST(XzStreams, MatchesReachBackOverMegabytes) {
    // The two pieces of noise are the same, so the second can be coded as matches from 5'001'000
    // bytes back, which a dictionary of 8 MiB still covers.
    const bytes plain = join({noise(1000), bytes(5'000'000), noise(1000)});
    expect_round_trip({"--lzma2=preset=1,dict=8MiB"}, plain);
}

TEST(XzStreams, AStreamWithoutBlocksDecodesToNothing) {
    const bytes stream = xz({}, {});
    // 12 bytes of header, 8 of an Index with no records, and 12 of footer.
    ASSERT_EQ(stream.size(), 32U);
    expect_stream_decodes(stream, {});
}

TEST(XzStreams, OtherChecksFiltersAndFormatsAreRefused) {
    const bytes plain = kernel_like(100);
    for (const command& options : {command{"-0", "--check=crc64"},
                                   {"-0", "--check=sha256"},
                                   {"--armthumb", "--lzma2=preset=0"},
                                   {"--arm=start=16", "--lzma2=preset=0"},
                                   {"--delta", "--arm", "--lzma2=preset=0"}}) {
        SCOPED_TRACE(to_string(options));
        expect_stream_refused(xz(options, plain), unsupported);
    }
    expect_stream_refused(xz({"-0", "--format=lzma"}, plain), not_xz);
}

class SmallXzStream : public testing::Test {
protected:
    // An LZMA block and a stored one.
    const bytes plain = join({kernel_like(400), noise(21, 2)});
    // The block size ends the first block just where the noise begins. This member reads `plain`,
    // so it has to be declared after it.
    const bytes stream = xz({"--block-size=400", "--arm", "--lzma2=dict=4KiB"}, plain);
};

TEST_F(SmallXzStream, EveryTruncationIsCorrupt) {
    ASSERT_EQ(stream[first_control_byte], 0xe0);
    // The sizes below 6 cut the magic itself: input that ends too early is corrupt, not in another
    // format, even when it is empty.
    for (size_t size = 0; size < stream.size(); ++size) {
        SCOPED_TRACE(size);
        expect_stream_refused({stream.begin(), stream.begin() + size}, corrupt, plain.size());
    }
}

TEST_F(SmallXzStream, EveryBitFlipIsRefusedOrHarmless) {
    for (size_t bit = 0; bit < 8 * stream.size(); ++bit) {
        SCOPED_TRACE(testing::Message() << "byte " << bit / 8 << ", bit " << bit % 8);
        bytes damaged = stream;
        damaged[bit / 8] ^= 1 << bit % 8;
        reset_hosted_heap();
        const auto [message, output] = decompress(damaged, plain.size(), plain.size());
        // `unsupported` is not accepted, because the header fields that could lead to it are
        // covered by a CRC32, which a single flipped bit breaks.
        if (message)
            EXPECT_TRUE(message == corrupt.message || message == not_xz.message) << *message;
        else
            EXPECT_EQ(output, plain);
    }
}

} // namespace
