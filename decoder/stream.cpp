// Each state is a function that returns xzd_ok once it has named the next state. All the input is
// there from the start, so its end in any state means that the stream was cut short.
#include "decoder/stream.h"

#include <algorithm>
#include <cstring>

#include "boot/heap.h"
#include "decoder/branch_filter.h"
#include "decoder/crc32.h"
#include "decoder/lzma2.h"
#include "support/bytes.h"

namespace {

using enum xzd_container_state;
using enum xzd_index_state;

constexpr uint8_t header_magic[] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
constexpr uint8_t footer_magic[] = {'Y', 'Z'};
constexpr uint32_t stream_header_size = 12;
constexpr uint32_t stream_footer_size = 12;
constexpr uint32_t crc32_size = 4;
constexpr uint8_t index_indicator = 0x00;
constexpr uint8_t lzma2_filter_id = 0x21;
// As the largest value it passes the upper-bound tests in decode_block without a special case. No
// size that was read can equal it, since xzd_read_varint yields at most 63 bits.
constexpr uint64_t size_not_given = UINT64_MAX;

// These are the values of the second flags byte. read_stream_header compares against the highest
// one, and finish_block and check_block both assume a four-byte check.
enum : uint8_t { check_none = 0, check_crc32 = 1 };

enum : uint8_t {
    block_has_two_filters = 0x01,
    block_flags_unsupported = 0x3e, // More filters, or reserved.
    block_has_compressed_size = 0x40,
    block_has_uncompressed_size = 0x80,
};

xzd_result go_to(xzd_stream_state& s, xzd_container_state next) {
    s.state = next;
    return xzd_ok;
}

bool crc32_matches(const uint8_t* data, uint32_t size, const uint8_t* stored) {
    return xzd_crc32_update(data, size, 0) == load_le32(stored);
}

// Compares the next four input bytes with the running CRC, and starts a fresh one.
bool take_crc32_field(xzd_stream_state& s, xzd_io_buffers& io) {
    // Lowest byte first, at shifts 0, 8, 16 and 24. It relies on `shift` being 0 on entry, as a
    // completed varint leaves it.
    for (; s.shift < 32; s.shift += 8)
        if (io.in_left() == 0 || io.take_byte() != static_cast<uint8_t>(s.crc >> s.shift))
            return false;
    // xzd_read_varint takes a `shift` of 0 as the start of a number, and the next CRC is chained
    // on from `crc`, so both must be cleared here.
    s.shift = 0;
    s.crc = 0;
    return true;
}

// Takes the zero bytes that bring `size` to a multiple of 4, and counts them in.
bool take_padding(xzd_io_buffers& io, uint64_t& size) {
    // A size of 10 takes two zero bytes and becomes 12; a multiple of 4 takes none.
    for (; size % 4 != 0; ++size)
        if (io.in_left() == 0 || io.take_byte() != 0) return false;
    return true;
}

// Call it once per block, after both sums have grown. The Index side must seal at the same point,
// or equal lists would give different CRCs.
void seal_record(xzd_size_hash& hash) {
    static_assert(sizeof(hash) == 24);
    hash.crc = xzd_crc32_update(reinterpret_cast<const uint8_t*>(&hash), sizeof(hash), hash.crc);
}

xzd_result read_stream_header(xzd_stream_state& s, xzd_io_buffers& io) {
    if (!xzd_fill_header_buffer(s, io)) return xzd_corrupt;
    // The magic is tested before the CRC, so that foreign data is reported as xzd_not_xz and not
    // as damage. Fewer than 12 bytes count as corrupt whatever they hold.
    if (memcmp(s.buf, header_magic, sizeof(header_magic)) != 0) return xzd_not_xz;

    const uint8_t* flags = s.buf + sizeof(header_magic);
    if (!crc32_matches(flags, 2, flags + 2)) return xzd_corrupt;
    // The CRC has already matched, so an odd value here is an unknown option and not damage.
    if (flags[0] != 0 || flags[1] > check_crc32) return xzd_unsupported_options;
    s.check_type = flags[1];
    return go_to(s, expecting_block_or_index);
}

xzd_result expect_block_or_index(xzd_stream_state& s, xzd_io_buffers& io) {
    if (io.in_left() == 0) return xzd_corrupt;

    const uint8_t first = io.in[io.in_pos];
    if (first == index_indicator) {
        // The indicator is consumed but counts as part of the Index, whose size and CRC start from
        // this position.
        s.in_start = io.in_pos++;
        return go_to(s, reading_index);
    }
    // The size byte stays in the input, because the header's CRC covers it. `first` is 1 to 255
    // here, which gives 8 to 1024 bytes: at most exactly what `buf` holds.
    s.header_size = s.buf_size = (first + 1) * 4;
    return go_to(s, reading_block_header);
}

uint32_t header_left(const xzd_stream_state& s) {
    return s.buf_size - s.buf_pos;
}

uint8_t take_header_byte(xzd_stream_state& s) {
    return s.buf[s.buf_pos++];
}

bool take_header_size(xzd_stream_state& s, bool given, uint64_t& size) {
    // The header is complete in `buf`, so xzd_ok, which means that the number ran past the end, is
    // as wrong as xzd_corrupt.
    if (given && xzd_read_varint(s, s.buf, s.buf_pos, s.buf_size) != xzd_finished) return false;
    size = given ? s.varint : size_not_given;
    return true;
}

// A filter is its ID, the size of its properties, and the properties.
xzd_result take_branch_filter(xzd_stream_state& s) {
    if (header_left(s) < 2) return xzd_unsupported_options;
    // xzd_ok is 0, so the branch is taken for failures only and passes them on unchanged.
    if (auto result = xzd_filter_reset(*s.filter, take_header_byte(s))) return result;
    return take_header_byte(s) == 0 ? xzd_ok : xzd_unsupported_options;
}

// Expects the ID, a property size of 1 and the dictionary byte. Its length tests keep the parse
// from running into the stored CRC.
xzd_result take_lzma2_filter(xzd_stream_state& s) {
    if (header_left(s) < 2) return xzd_corrupt;
    if (take_header_byte(s) != lzma2_filter_id) return xzd_unsupported_options;
    if (take_header_byte(s) != 1) return xzd_unsupported_options;
    if (header_left(s) < 1) return xzd_corrupt;
    return xzd_lzma2_configure(*s.lzma2, take_header_byte(s));
}

xzd_result read_block_header(xzd_stream_state& s, xzd_io_buffers& io) {
    if (!xzd_fill_header_buffer(s, io)) return xzd_corrupt;
    // Leaves the stored CRC outside the limit, so that it now lies at `buf + buf_size` and the
    // parse stops before it. At least four bytes remain, enough for the size and the flags.
    s.buf_size -= crc32_size;
    if (!crc32_matches(s.buf, s.buf_size, s.buf + s.buf_size)) return xzd_corrupt;

    s.buf_pos = 1; // Past the Block Header Size.
    const uint8_t flags = take_header_byte(s);
    if (flags & block_flags_unsupported) return xzd_unsupported_options;
    // The sizes must be read in this order, compressed first, as both advance the same `buf_pos`.
    if (!take_header_size(s, flags & block_has_compressed_size, s.header_compressed) ||
        !take_header_size(s, flags & block_has_uncompressed_size, s.header_uncompressed))
        return xzd_corrupt;

    s.filter_active = flags & block_has_two_filters;
    if (auto result = s.filter_active ? take_branch_filter(s) : xzd_ok) return result;
    if (auto result = take_lzma2_filter(s)) return result;
    // What remains is padding, which must be zero.
    while (header_left(s) > 0)
        if (take_header_byte(s) != 0) return xzd_unsupported_options;

    // xzd_fill_header_buffer appends at `buf_pos`, so the next header or footer needs it back at
    // 0.
    s.buf_pos = 0;
    return go_to(s, decoding_block);
}

bool size_agrees(uint64_t declared, uint64_t actual) {
    return declared == size_not_given || declared == actual;
}

// Adds the block to the running summary. The unpadded size is header, data and check: 12 + 100 + 4
// = 116 bytes. This must happen before skip_block_padding, which rounds `block_compressed` up.
xzd_result finish_block(xzd_stream_state& s, const xzd_io_buffers& io) {
    if (!size_agrees(s.header_compressed, s.block_compressed) ||
        !size_agrees(s.header_uncompressed, s.block_uncompressed))
        return xzd_corrupt;

    s.block_hash.unpadded_sum += s.header_size + s.block_compressed;
    if (s.check_type == check_crc32) {
        s.block_hash.unpadded_sum += crc32_size;
        s.crc = xzd_crc32_update(io.out + s.out_start, io.out_pos - s.out_start, s.crc);
    }
    s.block_hash.uncompressed_sum += s.block_uncompressed;
    seal_record(s.block_hash);
    ++s.block_count;
    return go_to(s, skipping_block_padding);
}

// Decodes the whole block in one call and measures it by how far the positions moved.
xzd_result decode_block(xzd_stream_state& s, xzd_io_buffers& io) {
    s.in_start = io.in_pos;
    s.out_start = io.out_pos;
    const xzd_result result = s.filter_active ? xzd_filter_decode(*s.filter, *s.lzma2, io)
                                              : xzd_lzma2_decode(*s.lzma2, io);
    s.block_compressed = io.in_pos - s.in_start;
    s.block_uncompressed = io.out_pos - s.out_start;
    // Only sizes that are too large are caught here; finish_block also refuses those that are too
    // small.
    if (s.block_compressed > s.header_compressed || s.block_uncompressed > s.header_uncompressed)
        return xzd_corrupt;

    // The stage stopped early for want of input or of room. With no input left the stream counts
    // as cut short, even if the output is full too.
    if (result == xzd_ok) return io.in_left() == 0 ? xzd_corrupt : xzd_no_progress;
    return result == xzd_finished ? finish_block(s, io) : result;
}

xzd_result skip_block_padding(xzd_stream_state& s, xzd_io_buffers& io) {
    return take_padding(io, s.block_compressed) ? go_to(s, checking_block) : xzd_corrupt;
}

xzd_result check_block(xzd_stream_state& s, xzd_io_buffers& io) {
    if (s.check_type == check_crc32 && !take_crc32_field(s, io)) return xzd_corrupt;
    return go_to(s, expecting_block_or_index);
}

// One number a call.
xzd_result read_index(xzd_stream_state& s, xzd_io_buffers& io) {
    // Even xzd_ok is a failure here, as it means that the input ended inside the number.
    if (xzd_read_varint(s, io.in, io.in_pos, io.in_size) != xzd_finished) return xzd_corrupt;

    switch (s.index_state) {
    case expecting_count:
        // With the count settled first, the records can be compared by their summaries alone.
        if (s.varint != s.block_count) return xzd_corrupt;
        s.index_records_left = s.varint;
        s.index_state = expecting_unpadded;
        break;
    case expecting_unpadded:
        s.index_hash.unpadded_sum += s.varint;
        s.index_state = expecting_uncompressed;
        break;
    case expecting_uncompressed:
        s.index_hash.uncompressed_sum += s.varint;
        seal_record(s.index_hash);
        --s.index_records_left;
        s.index_state = expecting_unpadded;
        break;
    }
    // Two blocks take five calls: the count, then two numbers for each record. A count of 0 goes
    // straight to the padding.
    return go_to(s, s.index_records_left > 0 ? reading_index : skipping_index_padding);
}

xzd_result skip_index_padding(xzd_stream_state& s, xzd_io_buffers& io) {
    // Indicator, count 1 and a record of 116 and 1000 take 1 + 1 + 1 + 2 = 5 bytes, which padding
    // brings to 8. The CRC is computed afterwards because it covers the padding.
    s.index_size = io.in_pos - s.in_start;
    if (!take_padding(io, s.index_size)) return xzd_corrupt;
    s.crc = xzd_crc32_update(io.in + s.in_start, io.in_pos - s.in_start, s.crc);
    return s.block_hash == s.index_hash ? go_to(s, checking_index) : xzd_corrupt;
}

xzd_result check_index(xzd_stream_state& s, xzd_io_buffers& io) {
    if (!take_crc32_field(s, io)) return xzd_corrupt;
    s.buf_size = stream_footer_size;
    return go_to(s, reading_stream_footer);
}

xzd_result read_stream_footer(xzd_stream_state& s, xzd_io_buffers& io) {
    if (!xzd_fill_header_buffer(s, io)) return xzd_corrupt;

    // The footer is a CRC, the backward size, two flag bytes and the magic. The CRC covers the six
    // bytes between itself and the magic.
    const uint8_t* backward_size = s.buf + crc32_size;
    const uint8_t* flags = backward_size + 4;
    const uint8_t* magic = flags + 2;
    // The stored backward size is one less than the Index length in words, CRC included. For an
    // `index_size` of 8 that is 12 / 4 - 1 = 2, the same as 8 / 4.
    const bool sound = memcmp(magic, footer_magic, sizeof(footer_magic)) == 0 &&
                       crc32_matches(backward_size, magic - backward_size, s.buf) &&
                       load_le32(backward_size) == s.index_size / 4 && flags[0] == 0 &&
                       flags[1] == s.check_type;
    return sound ? xzd_finished : xzd_corrupt;
}

xzd_result run_state(xzd_stream_state& s, xzd_io_buffers& io) {
    switch (s.state) {
    case reading_stream_header: return read_stream_header(s, io);
    case expecting_block_or_index: return expect_block_or_index(s, io);
    case reading_block_header: return read_block_header(s, io);
    case decoding_block: return decode_block(s, io);
    case skipping_block_padding: return skip_block_padding(s, io);
    case checking_block: return check_block(s, io);
    case reading_index: return read_index(s, io);
    case skipping_index_padding: return skip_index_padding(s, io);
    case checking_index: return check_index(s, io);
    case reading_stream_footer: return read_stream_footer(s, io);
    }
    return xzd_corrupt;
}

} // namespace

xzd_stream_state* xzd_decoder_create() {
    auto* decoder = static_cast<xzd_stream_state*>(boot_heap_alloc(sizeof(xzd_stream_state)));
    if (!decoder) return nullptr;

    decoder->filter = xzd_filter_create();
    // Both pointers are set before any failure is handled, since xzd_decoder_destroy reads them
    // and the heap does not clear its blocks.
    decoder->lzma2 = decoder->filter ? xzd_lzma2_create() : nullptr;
    if (!decoder->lzma2) {
        xzd_decoder_destroy(decoder);
        return nullptr;
    }
    xzd_stream_reset(*decoder);
    return decoder;
}

void xzd_decoder_destroy(xzd_stream_state* decoder) {
    if (!decoder) return;
    if (decoder->lzma2) xzd_lzma2_destroy(decoder->lzma2);
    if (decoder->filter) boot_heap_release(decoder->filter);
    boot_heap_release(decoder);
}

// Keeps the two stage pointers, so a decoder can be used again. Fields not set here are written by
// an earlier state before a later one reads them.
void xzd_stream_reset(xzd_stream_state& decoder) {
    decoder.state = reading_stream_header;
    decoder.shift = decoder.crc = 0;
    decoder.block_compressed = decoder.block_uncompressed = decoder.block_count = 0;
    decoder.index_state = expecting_count;
    decoder.index_size = decoder.index_records_left = 0;
    decoder.block_hash = decoder.index_hash = {};
    decoder.buf_pos = 0;
    decoder.buf_size = stream_header_size;
}

xzd_result xzd_stream_decode(xzd_stream_state& decoder, xzd_io_buffers& io) {
    const xzd_io_buffers at_entry = io;
    xzd_stream_reset(decoder);

    xzd_result result = xzd_ok;
    while (result == xzd_ok) result = run_state(decoder, io);
    // Only the positions go back; output bytes already written stay.
    if (result != xzd_finished) io = at_entry;
    return result;
}

// Seven bits a byte, lowest first: 0xe8 0x07 gives 104 + (7 << 7) = 1000.
xzd_result xzd_read_varint(xzd_stream_state& decoder, const uint8_t* data, uint32_t& pos,
                           uint32_t size) {
    constexpr uint8_t more_follows = 0x80;
    if (decoder.shift == 0) decoder.varint = 0;

    while (pos < size) {
        const uint8_t byte = data[pos++];
        decoder.varint |= uint64_t{byte & 0x7fU} << decoder.shift;
        if (!(byte & more_follows)) {
            // A final zero byte adds nothing, so the number had a shorter form. A lone zero byte
            // is simply 0.
            if (byte == 0 && decoder.shift != 0) return xzd_corrupt;
            decoder.shift = 0;
            return xzd_finished;
        }
        decoder.shift += 7;
        // Nine bytes fill 63 bits; a ninth that asks for a tenth is refused.
        if (decoder.shift == 63) return xzd_corrupt;
    }
    return xzd_ok;
}

bool xzd_fill_header_buffer(xzd_stream_state& decoder, xzd_io_buffers& io) {
    const uint32_t count = std::min(io.in_left(), header_left(decoder));
    memcpy(decoder.buf + decoder.buf_pos, io.in + io.in_pos, count);
    io.in_pos += count;
    decoder.buf_pos += count;
    if (header_left(decoder) > 0) return false;
    decoder.buf_pos = 0;
    return true;
}
