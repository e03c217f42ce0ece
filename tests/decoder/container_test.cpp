// The XZ container, built by hand: each field at its limits, and each with one fault.
#include <gtest/gtest.h>

#include "tests/decoder/lzma2_writer.h"
#include "tests/decoder/samples.h"
#include "tests/decoder/stream_checks.h"
#include "tests/decoder/xz_writer.h"

namespace {

const bytes hello = to_bytes("hello");

bytes with_block(const xz_block& block) {
    return write_xz({.blocks = {block}});
}

// The fields begin with the flags byte. The size byte before them and the CRC behind them are not
// given here.
bytes with_block_header(const bytes& fields) {
    return with_block({.header = fields});
}

struct named_stream {
    const char* name;
    bytes stream;
};

void expect_all_refused(const refusal& expected, std::initializer_list<named_stream> cases) {
    for (const auto& [name, stream] : cases) {
        SCOPED_TRACE(name);
        expect_stream_refused(stream, expected);
    }
}

// These also show that the writer is sound, on which every refusal below relies.
TEST(Container, EveryFormOfBlockHeaderIsAccepted) {
    // The default block stores "hello" as 3 bytes of chunk header, 5 of data and an end marker,
    // hence the 9 and 5 in the size fields. Its header takes 12 bytes and its check 4, so the
    // index lists 12 + 9 + 4 = 25. The header of 1024 bytes is a size byte, the 4 + 1015 bytes
    // given here and a CRC of 4.
    const named_stream cases[] = {
        {"no sizes", write_xz({})},
        {"no check", write_xz({.flags = {0, 0}})},
        {"the compressed size", with_block_header({0x40, 9, 0x21, 1, 0})},
        {"the uncompressed size", with_block_header({0x80, 5, 0x21, 1, 0})},
        {"both sizes and the filter", with_block_header({0xc1, 9, 5, 0x07, 0, 0x21, 1, 0})},
        {"a dictionary of 3 GiB", with_block_header({0x00, 0x21, 1, 39})},
        {"1024 bytes", with_block_header(join({{0x00, 0x21, 1, 0}, bytes(1015)}))},
        {"the index spelt out", write_xz({.index = bytes{1, 25, 5}, .backward_size = 1})},
    };
    for (const auto& [name, stream] : cases) {
        SCOPED_TRACE(name);
        expect_stream_decodes(stream, hello);
    }
}

TEST(Container, NothingOfOneBlockHeaderAppliesToTheNextBlock) {
    // As a little-endian word this is 0xeb000000, a call that becomes 0xebfffffe at position 0.
    // The fifth byte leaves a tail that is too short to convert.
    const bytes call = {0x00, 0x00, 0x00, 0xeb, 0x55};
    const bytes converted = {0xfe, 0xff, 0xff, 0xeb, 0x55};
    const xz_block filtered{.header = {0xc1, 9, 5, 0x07, 0, 0x21, 1, 0},
                            .plain = converted,
                            .lzma2 = join({stored_chunk(0x01, call), end_marker})};
    // Ten bytes without declared sizes or an ARM filter: a size of 5 or a filter left over from
    // the block before would show here.
    const xz_block unfiltered{.plain = join({call, call})};
    const xz_block empty{.plain = {}, .lzma2 = end_marker};

    // The filtered block comes again at the end and must give the same bytes, so its positions
    // have to count from the block's own start and not from that of the output.
    expect_stream_decodes(write_xz({.blocks = {filtered, unfiltered, empty, filtered}}),
                          join({converted, call, call, converted}));
}

TEST(Container, UnsupportedSettingsAreRefused) {
    // Three bytes of fields make a header of exactly 8 bytes, with no padding. The cases about
    // missing room depend on that, because padding would otherwise be read as the next field. The
    // padding cases spell out all three bytes that fill a header to 12.
    expect_all_refused(
        unsupported,
        {
            {"the first stream flag", write_xz({.flags = {1, 1}})},
            {"check type 2", write_xz({.flags = {0, 2}})},
            {"a reserved bit beside the check type", write_xz({.flags = {0, 0x11}})},
            {"no room for the first filter", with_block_header({0xc1, 9, 5})},
            {"room for the first filter's ID only", with_block_header({0x41, 9, 0x07})},
            {"the x86 filter", with_block_header({0x01, 0x04, 0, 0x21, 1, 0})},
            {"ARM filter properties", with_block_header({0x01, 0x07, 4, 0x21, 1, 0})},
            {"the ARM filter last", with_block_header({0x00, 0x07, 1, 0})},
            {"no LZMA2 properties", with_block_header({0x00, 0x21, 0, 0})},
            {"two bytes of LZMA2 properties", with_block_header({0x00, 0x21, 2, 0, 0})},
            {"a dictionary of 4 GiB", with_block_header({0x00, 0x21, 1, 40})},
            {"the first byte of header padding", with_block_header({0x00, 0x21, 1, 0, 1, 0, 0})},
            {"the last byte of header padding", with_block_header({0x00, 0x21, 1, 0, 0, 0, 1})},
        });
    for (const uint8_t flags : {0x02, 0x04, 0x08, 0x10, 0x20}) // More filters, or reserved.
        expect_stream_refused(with_block_header({flags, 0x21, 1, 0}), unsupported);
}

TEST(Container, AMalformedBlockIsCorrupt) {
    // Control byte 0x02 stores data without resetting the dictionary, which the first chunk of a
    // block must do. Behind a sound block it shows that the earlier dictionary does not carry
    // over.
    const xz_block no_reset{.lzma2 = join({stored_chunk(0x02, hello), end_marker})};
    // Seven bits per byte put the final 2 at bit 63, so the number is 2^64 + 5. Cut to 64 bits it
    // would be 5, the true size, and the fault would go unseen.
    const bytes five_in_ten_bytes = join({{0x85}, bytes(8, 0x80), {0x02}}); // If bit 64 is lost.
    // The size that is 4 GiB too large works the same way for 32 bits: 0x10 << 28 is 2^32, and the
    // low half is the correct 5. The one that is not minimal also means 5, but with a needless
    // zero byte behind it.
    expect_all_refused(
        corrupt,
        {
            {"compressed size too small", with_block_header({0x40, 8, 0x21, 1, 0})},
            {"compressed size too large", with_block_header({0x40, 10, 0x21, 1, 0})},
            {"uncompressed size too small", with_block_header({0x80, 4, 0x21, 1, 0})},
            {"uncompressed size too large", with_block_header({0x80, 6, 0x21, 1, 0})},
            {"a size 4 GiB too large",
             with_block_header({0x80, 0x85, 0x80, 0x80, 0x80, 0x10, 0x21, 1, 0})},
            {"a size that is not minimal", with_block_header({0x80, 0x85, 0x00, 0x21, 1, 0})},
            {"a size of ten bytes",
             with_block_header(join({{0x80}, five_in_ten_bytes, {0x21, 1, 0}}))},
            {"a size that runs into the CRC", with_block_header({0x40, 0x89, 0x80})},
            {"no room for the last filter", with_block_header({0x40, 9, 0x21})},
            {"no room for the dictionary byte", with_block_header({0x00, 0x21, 1})},
            {"block padding", with_block({.padding = 1})},
            {"corrupt LZMA2 data", with_block(no_reset)},
            {"the dictionary of the block before", write_xz({.blocks = {{}, no_reset}})},
        });
}

// Eight bytes of 0xff and one of 0x7f make 2^63 - 1, the largest number that nine bytes hold. Had
// the size been refused, the result would be corrupt, as for ten bytes.
TEST(Container, ASizeMayTakeNineBytes) {
    // No block is that large; reaching the filter behind the size shows that it was read.
    expect_stream_refused(with_block_header(join({{0x40}, bytes(8, 0xff), {0x7f, 0x22, 1, 0}})),
                          unsupported);
}

TEST(Container, TheIndexMustListTheBlocksAsTheyWere) {
    const auto with_index = [](const bytes& index, uint8_t padding = 0) {
        // The second block holds one byte, so its data takes 3 + 1 + 1 = 5 bytes and its index
        // entry is 12 + 5 + 4 = 21.
        return write_xz(
            {.blocks = {{}, {.plain = {'!'}}}, .index = index, .index_padding = padding});
    };
    expect_stream_decodes(with_index({2, 25, 5, 21, 1}), to_bytes("hello!"));
    // The faulty indexes stay close to the sound one. A single record of 46 and 6 has the right
    // totals, 25 + 21 and 5 + 1, so comparing sums would not be enough.
    expect_all_refused(corrupt,
                       {
                           {"no records", with_index({0})},
                           {"one record for both", with_index({1, 46, 6})},
                           {"an empty record more", with_index({3, 25, 5, 21, 1, 0, 0})},
                           {"an unpadded size", with_index({2, 25, 5, 22, 1})},
                           {"an uncompressed size", with_index({2, 25, 5, 21, 2})},
                           {"the other order", with_index({2, 21, 1, 25, 5})},
                           {"a number that is not minimal", with_index({2, 25, 5, 21, 0x81, 0})},
                           {"index padding", with_index({2, 25, 5, 21, 1}, 1)},
                       });
}

TEST(Container, TheFooterMustAgreeWithTheStream) {
    // The field holds the index size in words of four bytes, less one: 8 bytes give 1. With
    // 0x40000001 the size is 2^32 + 8, which 32-bit arithmetic would take for the correct 8.
    expect_all_refused(corrupt, {
                                    {"backward size too small", write_xz({.backward_size = 0})},
                                    {"backward size too large", write_xz({.backward_size = 2})},
                                    {"too large by 4 GiB", write_xz({.backward_size = 0x40000001})},
                                    {"the first flag", write_xz({.footer_flags = bytes{1, 1}})},
                                    {"the check type", write_xz({.footer_flags = bytes{0, 0}})},
                                });
}

// With stored data no bit is free. The CRCs come first, so damage never passes for a setting.
TEST(Container, EveryBitIsChecked) {
    constexpr size_t magic_size = 6;
    const bytes sound = write_xz({});
    for (size_t bit = 0; bit < 8 * sound.size(); ++bit) {
        SCOPED_TRACE(testing::Message() << "byte " << bit / 8 << ", bit " << bit % 8);
        bytes damaged = sound;
        damaged[bit / 8] ^= 1 << bit % 8;
        // Damage to the magic means that this is no XZ stream; a flipped bit anywhere later must
        // be reported as corruption.
        expect_stream_refused(damaged, bit / 8 < magic_size ? not_xz : corrupt);
    }
}

TEST(Container, TheMagicIsJudgedOnlyInAWholeHeader) {
    // The stream header has 12 bytes. With 11 the input counts as cut short, whatever it contains.
    expect_stream_refused(bytes(11, 'x'), corrupt);
    expect_stream_refused(bytes(12, 'x'), not_xz);
}

TEST(Container, RunningOutOfRoomIsToldFromCorruption) {
    expect_stream_refused(write_xz({}), out_of_room, 4);
    // The block yields five bytes but declares three. That limit is reached before the room of
    // four runs out, so the false size is what must be reported.
    expect_stream_refused(with_block_header({0x80, 3, 0x21, 1, 0}), corrupt, 4);
}

} // namespace
