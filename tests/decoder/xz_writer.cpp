/*
 * Builds a stream from the inside out. Each block is written with its header, data, padding and
 * check while its sizes are added to the records; the records become the Index, and the length of
 * the Index goes into the footer. A field that a test overrides is put in before the CRC over it
 * is computed.
 */
#include "tests/decoder/xz_writer.h"

#include "tests/decoder/lzma2_writer.h"
#include "tests/decoder/samples.h"

namespace {

// Seven bits to a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xac
// 0x02.
bytes varint(size_t value) {
    bytes field;
    for (; value >= 0x80; value >>= 7) field.push_back(value | 0x80);
    field.push_back(value);
    return field;
}

bytes padded(bytes data, uint8_t padding) {
    while (data.size() % 4 != 0) data.push_back(padding);
    return data;
}

bytes with_crc32(const bytes& data) {
    return join({data, le32(reference_crc32(data))});
}

bytes block_header(const bytes& fields) {
    bytes header = padded(join({{0}, fields}), 0);
    // The format stores the full size / 4 - 1. Dividing before the CRC's four bytes are added
    // gives the same: 8 / 4 = 2 stands for 12 bytes.
    header[0] = header.size() / 4;
    return with_crc32(header);
}

} // namespace

bytes write_xz(const xz_stream& stream) {
    bytes blocks;
    bytes records = varint(stream.blocks.size());
    for (const xz_block& block : stream.blocks) {
        const bytes data =
            block.lzma2.value_or(join({stored_chunk(0x01, block.plain), end_marker}));
        const bytes body = join({block_header(block.header), data});
        const bytes check = stream.flags[1] == 0 ? bytes{} : le32(reference_crc32(block.plain));
        blocks = join({blocks, padded(body, block.padding), check});
        // The Index counts a block without its padding, so the size comes from `body` before it is
        // padded.
        records = join({records, varint(body.size() + check.size()), varint(block.plain.size())});
    }
    const bytes index = padded(join({{0}, stream.index.value_or(records)}), stream.index_padding);
    const bytes footer = join({le32(stream.backward_size.value_or(index.size() / 4)),
                               stream.footer_flags.value_or(stream.flags)});

    // The footer's CRC stands before the fields that it covers, so with_crc32 does not fit there.
    return join({{0xfd, '7', 'z', 'X', 'Z', 0x00},
                 with_crc32(stream.flags),
                 blocks,
                 with_crc32(index),
                 le32(reference_crc32(footer)),
                 footer,
                 {'Y', 'Z'}});
}
