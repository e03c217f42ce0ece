// The XZ container (The .xz File Format 1.0): Stream Header, Blocks, Index and Stream Footer, all
// decoded in one call.
#pragma once

#include "decoder/stage.h"

struct xzd_filter_state;
struct xzd_lzma2_state;

enum class xzd_container_state : uint32_t {
    reading_stream_header,
    expecting_block_or_index,
    reading_block_header,
    decoding_block,
    skipping_block_padding,
    checking_block,
    reading_index,
    skipping_index_padding,
    checking_index,
    reading_stream_footer,
};

enum class xzd_index_state : uint32_t {
    expecting_count,
    expecting_unpadded,
    expecting_uncompressed,
};

// A summary of a list of block sizes. One is made from the blocks and one from the Index, so that
// the two lists can be compared without storing either.
struct xzd_size_hash {
    uint64_t unpadded_sum;
    uint64_t uncompressed_sum;
    uint32_t crc;  // Chained over the successive values of this record, so that order counts.
    uint32_t zero; // Or the CRC would cover padding.

    bool operator==(const xzd_size_hash&) const = default;
};

struct xzd_stream_state {
    xzd_container_state state;
    uint32_t shift; // Bit position within `varint`, or within `crc` while that is compared.
    uint64_t varint;
    uint32_t in_start;  // Where the current block's data began, or the Index.
    uint32_t out_start; // Where the current block's output began.
    uint32_t crc;       // Of the current block's output, or of the Index.
    uint32_t check_type;

    uint64_t header_compressed;   // All ones when the Block Header leaves it out.
    uint64_t header_uncompressed; // Likewise.
    uint32_t header_size;
    uint64_t block_compressed;
    uint64_t block_uncompressed;
    uint64_t block_count;
    xzd_size_hash block_hash;

    xzd_index_state index_state;
    uint64_t index_size; // Without its CRC32 field.
    uint64_t index_records_left;
    xzd_size_hash index_hash;

    // The header or footer being read. While a Block Header is parsed, the position and the limit
    // of the parse.
    uint32_t buf_pos;
    uint32_t buf_size;
    uint8_t buf[1024];

    xzd_lzma2_state* lzma2;
    xzd_filter_state* filter;
    bool filter_active;
};

// Takes three blocks from the heap; null, with none taken, when they do not fit.
xzd_stream_state* xzd_decoder_create();

// Null does nothing.
void xzd_decoder_destroy(xzd_stream_state* decoder);

void xzd_stream_reset(xzd_stream_state& decoder);

// Decodes one stream from its first byte and reads nothing behind its footer. Any result but
// xzd_finished is a failure and leaves the positions as they were. Needs the CRC table.
xzd_result xzd_stream_decode(xzd_stream_state& decoder, xzd_io_buffers& io);

// Reads a variable-length integer from data[pos] on into `varint`: xzd_finished when it is
// complete, xzd_ok when `size` came first, xzd_corrupt when it is too long or not minimal.
xzd_result xzd_read_varint(xzd_stream_state& decoder, const uint8_t* data, uint32_t& pos,
                           uint32_t size);

// True, with `buf_pos` back at 0, once `buf` holds `buf_size` bytes.
bool xzd_fill_header_buffer(xzd_stream_state& decoder, xzd_io_buffers& io);
