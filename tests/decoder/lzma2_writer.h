// Writes LZMA2 data symbol by symbol, including what no compressor would write. It shares nothing
// with the decoder.
#pragma once

#include <array>
#include <map>
#include <utility>

#include "tests/harness/files.h"

inline const bytes end_marker = {0x00};

bytes stored_chunk(uint8_t control, const bytes& contents);

// The sizes need not be true. Control bytes below 0xc0 leave the properties out.
bytes lzma_chunk(uint8_t control, size_t unpacked_size, const bytes& packed,
                 uint8_t properties = 0x5d);

// The range encoder of LZMA, for one chunk.
class range_encoder {
public:
    void bit(uint32_t& probability, bool value);
    void direct_bit(bool value);

    // The bytes that a decoder has read when it has decoded the bits so far.
    size_t bytes_read() const { return low_.size(); }

    bytes finish();

private:
    void normalise();
    void add(uint64_t amount);

    bytes low_ = bytes(5); // The interval's lower end, as one big-endian number.
    uint32_t range_ = 0xffffffff;
};

// Symbols with lc = 3, lp = 0 and pb = 2, which is the properties byte 0x5d. Distance 0 is the byte
// written last; one that reaches too far is encoded all the same.
class lzma2_writer {
public:
    lzma2_writer& literals(const bytes& values);
    lzma2_writer& literals(std::string_view text) { return literals(to_bytes(text)); }
    lzma2_writer& match(uint32_t distance, uint32_t length);
    lzma2_writer& repeat(uint32_t which, uint32_t length);
    lzma2_writer& short_repeat();
    lzma2_writer& reset_state();

    // Both end the chunk of the symbols since the last one: without a header, and with it.
    bytes packed() { return std::exchange(encoder_, {}).finish(); }
    bytes chunk(uint8_t control);

    // A stored chunk, whose bytes later matches can reach.
    bytes stored(uint8_t control, const bytes& contents);

    const bytes& plain() const { return plain_; }
    size_t packed_bytes_read() const { return encoder_.bytes_read(); }

private:
    // A name and up to two indexes pick a probability, or a tree of them.
    using context = std::tuple<std::string_view, uint32_t, uint32_t>;

    void bit(const context& where, bool value, uint32_t node = 0);
    void tree(const context& where, uint32_t bits, uint32_t value);
    void reverse_tree(const context& where, uint32_t bits, uint32_t value);
    void literal(uint8_t value);
    void begin_match(bool repeated);
    void put_length(std::string_view model, uint32_t length);
    void put_distance(uint32_t distance, uint32_t length);
    void copy(uint32_t length, uint32_t state_after_literal, uint32_t state_after_match);

    uint32_t pos_state() const { return plain_.size() % 4; }
    uint8_t byte_at(uint32_t distance) const;

    range_encoder encoder_;
    std::map<std::pair<context, uint32_t>, uint32_t> probabilities_;
    std::array<uint32_t, 4> distances_{};
    uint32_t state_ = 0;
    bytes plain_;
    size_t chunk_start_ = 0;
};
