/*
 * Encodes LZMA symbols chosen by the caller and wraps them into LZMA2 chunks. Each symbol is
 * broken into bits, whose probabilities are looked up by context and adapted by the range encoder
 * as a decoder would adapt its own. The symbol's bytes are also appended to the plain text, which
 * later supplies contexts, match bytes and copies. The bits must therefore go out before the text,
 * the distances and the state change.
 */
#include "tests/decoder/lzma2_writer.h"

#include <algorithm>
#include <bit>

#include "tests/decoder/samples.h"

namespace {

// Big-endian and one less than the size: 10 gives 00 09. Higher bits are dropped; for an unpacked
// size, the control byte takes them.
bytes size_field(size_t size) {
    return {static_cast<uint8_t>((size - 1) >> 8), static_cast<uint8_t>(size - 1)};
}

} // namespace

bytes stored_chunk(uint8_t control, const bytes& contents) {
    return join({{control}, size_field(contents.size()), contents});
}

bytes lzma_chunk(uint8_t control, size_t unpacked_size, const bytes& packed, uint8_t properties) {
    // For 0x200000 bytes, (size - 1) >> 16 is 0x1f, which fills the five low bits.
    return join({{static_cast<uint8_t>(control | (unpacked_size - 1) >> 16)},
                 size_field(unpacked_size),
                 size_field(packed.size()),
                 control >= 0xc0 ? bytes{properties} : bytes{},
                 packed});
}

void range_encoder::normalise() {
    // One step is enough, since the probabilities stay far enough from 0 and 2048 for a bit to
    // cost less than eight bits of range.
    if (range_ >= 1 << 24) return;
    range_ <<= 8;
    low_.push_back(0);
}

void range_encoder::add(uint64_t amount) {
    // Adds from the last byte backwards: the assignment keeps the low byte of the sum and the
    // shift leaves the carry. All bytes are still held, so a carry can travel any distance.
    for (auto digit = low_.rbegin(); amount != 0; ++digit, amount >>= 8) *digit = amount += *digit;
}

void range_encoder::bit(uint32_t& probability, bool value) {
    normalise();
    // The probability is that of a 0, out of 2048. From 1024, a 1 lowers it to 992 and a 0 raises
    // it to 1056.
    const uint32_t bound = range_ / 2048 * probability;
    if (value) add(bound);
    range_ = value ? range_ - bound : bound;
    probability = value ? probability - probability / 32 : probability + (2048 - probability) / 32;
}

void range_encoder::direct_bit(bool value) {
    normalise();
    range_ /= 2;
    if (value) add(range_);
}

bytes range_encoder::finish() {
    // Supplies the byte that a decoder reads when it normalises after the last bit.
    normalise();
    return low_;
}

lzma2_writer& lzma2_writer::literals(const bytes& values) {
    for (const uint8_t value : values) literal(value);
    return *this;
}

lzma2_writer& lzma2_writer::match(uint32_t distance, uint32_t length) {
    begin_match(false);
    put_length("match length", length);
    put_distance(distance, length);
    distances_ = {distance, distances_[0], distances_[1], distances_[2]};
    copy(length, 7, 10);
    return *this;
}

lzma2_writer& lzma2_writer::repeat(uint32_t which, uint32_t length) {
    begin_match(true);
    // Counts in ones up to the chosen distance: 0 is written as 0, 1 as 10, 2 as 110 and 3 as 111.
    for (uint32_t i = 0; i <= which && i < 3; ++i) bit({"is older", state_, i}, which > i);
    if (which == 0) bit({"is long", state_, pos_state()}, true);
    put_length("repeat length", length);
    // Moves the chosen distance to the front and keeps the order of the rest: 8, 2, 4, 6 with
    // `which` = 3 becomes 6, 8, 2, 4.
    std::rotate(distances_.begin(), distances_.begin() + which, distances_.begin() + which + 1);
    copy(length, 8, 11);
    return *this;
}

lzma2_writer& lzma2_writer::short_repeat() {
    begin_match(true);
    bit({"is older", state_, 0}, false);
    bit({"is long", state_, pos_state()}, false);
    copy(1, 9, 11);
    return *this;
}

lzma2_writer& lzma2_writer::reset_state() {
    // An absent probability counts as 1024, so clearing the map resets the model. The plain text
    // stays within reach of matches.
    probabilities_.clear();
    distances_ = {};
    state_ = 0;
    return *this;
}

bytes lzma2_writer::chunk(uint8_t control) {
    const size_t start = std::exchange(chunk_start_, plain_.size());
    return lzma_chunk(control, plain_.size() - start, packed());
}

bytes lzma2_writer::stored(uint8_t control, const bytes& contents) {
    plain_ = join({plain_, contents});
    // Keeps these bytes out of the next chunk's size. Pending symbols must have been ended first.
    chunk_start_ = plain_.size();
    return stored_chunk(control, contents);
}

void lzma2_writer::bit(const context& where, bool value, uint32_t node) {
    encoder_.bit(probabilities_.try_emplace({where, node}, 1024).first->second, value);
}

void lzma2_writer::tree(const context& where, uint32_t bits, uint32_t value) {
    // The leading 1 tells prefixes of different lengths apart. For 5 in three bits, the nodes are
    // 1, 3 and 6.
    value |= 1 << bits;
    while (bits-- > 0) bit(where, value >> bits & 1, value >> (bits + 1));
}

void lzma2_writer::reverse_tree(const context& where, uint32_t bits, uint32_t value) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < bits; ++i) reversed = 2 * reversed + (value >> i & 1);
    tree(where, bits, reversed);
}

void lzma2_writer::literal(uint8_t value) {
    constexpr uint32_t next_state[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};
    bit({"is match", state_, pos_state()}, false);

    // After a match, the byte that the latest distance points to helps to pick the probabilities,
    // until a bit differs from it.
    const uint32_t match_byte = byte_at(distances_[0]);
    bool matching = state_ >= 7;
    for (int i = 7; i >= 0; --i) {
        const uint32_t match_bit = match_byte >> i & 1;
        const uint32_t value_bit = value >> i & 1;
        bit({"literal", byte_at(0) >> 5, matching ? 1 + match_bit : 0}, value_bit,
            (0x100 | value) >> (i + 1));
        matching &= match_bit == value_bit;
    }
    plain_.push_back(value);
    state_ = next_state[state_];
}

void lzma2_writer::begin_match(bool repeated) {
    bit({"is match", state_, pos_state()}, true);
    bit({"is repeat", state_, 0}, repeated);
}

void lzma2_writer::put_length(std::string_view model, uint32_t length) {
    enum : uint32_t { choice, second_choice, low, middle, high };
    // Lengths 2 to 9, 10 to 17 and 18 to 273 have trees of their own. A 12 goes out as the choices
    // 1 and 0, then 2 in the middle tree.
    bit({model, choice, 0}, length >= 10);
    if (length < 10) return tree({model, low, pos_state()}, 3, length - 2);
    bit({model, second_choice, 0}, length >= 18);
    if (length < 18) return tree({model, middle, pos_state()}, 3, length - 10);
    tree({model, high, 0}, 8, length - 18);
}

void lzma2_writer::put_distance(uint32_t distance, uint32_t length) {
    // The slot holds the two leading bits and the count of those below: distance 9 has two low
    // bits and slot 6, and the low bits add 1. From slot 14 on, all but the last four low bits are
    // written without a model.
    uint32_t low_bits = distance < 4 ? 0 : std::bit_width(distance) - 2;
    const uint32_t slot = 2 * low_bits + (distance >> low_bits);
    tree({"slot", std::min(length, 5U), 0}, 6, slot);
    if (slot < 14) return reverse_tree({"low bits", slot, 0}, low_bits, distance);
    while (low_bits-- > 4) encoder_.direct_bit(distance >> low_bits & 1);
    reverse_tree({"align", 0, 0}, 4, distance);
}

void lzma2_writer::copy(uint32_t length, uint32_t state_after_literal, uint32_t state_after_match) {
    // Byte by byte, so that a match longer than its distance repeats what it has just written.
    for (; length > 0; --length) plain_.push_back(byte_at(distances_[0]));
    state_ = state_ < 7 ? state_after_literal : state_after_match;
}

uint8_t lzma2_writer::byte_at(uint32_t distance) const {
    // Before the start of the text everything reads as 0, which also gives the first literal its
    // context.
    return distance < plain_.size() ? plain_[plain_.size() - 1 - distance] : 0;
}
