// The symbol loop, where nearly all of the boot time goes. Everything here is inlined into
// xzd_lzma_decode_symbols, which works on local copies: a byte stored to the window might alias
// anything in memory, but not a register.
#include "decoder/lzma.h"

namespace {

// A state tells the kinds of the latest symbols. Below this one, the very latest was a literal.
constexpr uint32_t first_match_state = 7;

constexpr bool follows_literal(uint32_t state) {
    return state < first_match_state;
}

constexpr uint32_t state_after_literal(uint32_t state) {
    return state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
}

constexpr uint32_t state_after_match(uint32_t state) {
    return follows_literal(state) ? 7 : 10;
}

constexpr uint32_t state_after_long_repeat(uint32_t state) {
    return follows_literal(state) ? 8 : 11;
}

constexpr uint32_t state_after_short_repeat(uint32_t state) {
    return follows_literal(state) ? 9 : 11;
}

constexpr uint32_t shortest_match = 2;

[[gnu::always_inline]] inline uint32_t
xzd_lzma_decode_length(xzd_bit_reader& bits, xzd_length_model& model, uint32_t pos_state) {
    if (!bits.bit(model.choice)) return shortest_match + bits.tree<3>(model.low[pos_state]);
    if (!bits.bit(model.choice2)) return shortest_match + 8 + bits.tree<3>(model.mid[pos_state]);
    return shortest_match + 16 + bits.tree<8>(model.high);
}

// A slot gives a distance's two highest bits and the number of bits below them.
[[gnu::always_inline]] inline uint32_t decode_distance(xzd_bit_reader& bits,
                                                       xzd_probabilities& model, uint32_t length) {
    constexpr uint32_t first_slot_with_low_bits = 4;
    constexpr uint32_t first_slot_with_direct_bits = 14;
    constexpr uint32_t align_bits = 4;

    const uint32_t length_class = std::min<uint32_t>(length - shortest_match, 3);
    const uint32_t slot = bits.tree<6>(model.dist_slot[length_class]);
    if (slot < first_slot_with_low_bits) return slot;

    const uint32_t high_bits = 2 + (slot & 1);
    const uint32_t low_bit_count = slot / 2 - 1;
    if (slot < first_slot_with_direct_bits) {
        const uint32_t base = high_bits << low_bit_count;
        return base + bits.reverse_tree(&model.dist_extra[base - slot], low_bit_count);
    }
    const uint32_t base = bits.append_direct_bits(high_bits, low_bit_count - align_bits);
    return (base << align_bits) + bits.reverse_tree(&model.dist_align[1], align_bits);
}

// After a match, the byte that would have continued it steers the literal until one bit differs.
[[gnu::always_inline]] inline uint32_t
decode_matched_literal(xzd_bit_reader& bits, xzd_probability* probabilities, uint32_t match_byte) {
    uint32_t node = 1;
    uint32_t offset = 0x100; // 0 from the first difference on.
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        match_byte <<= 1;
        const uint32_t match_bit = match_byte & offset;
        if (bits.bit(probabilities[offset + match_bit + node])) {
            node = 2 * node + 1;
            offset = match_bit;
        } else {
            node = 2 * node;
            offset ^= match_bit;
        }
    }
    return node & 0xff;
}

[[gnu::always_inline]] inline void decode_literal(xzd_bit_reader& bits, xzd_lzma_model& model,
                                                  xzd_window& window, uint32_t& state) {
    const uint32_t previous = window.pos != 0 ? window.byte_at(0) : 0;
    const uint32_t context =
        ((window.pos & model.literal_pos_mask) << model.lc) + (previous >> (8 - model.lc));
    xzd_probability* probabilities = model.probabilities.literal[context];

    // In a match state rep0 has passed the distance check.
    window.put(follows_literal(state)
                   ? bits.tree<8>(probabilities)
                   : decode_matched_literal(bits, probabilities, window.byte_at(model.rep0)));
    state = state_after_literal(state);
}

// Moves the chosen one of rep1 to rep3 to the front.
[[gnu::always_inline]] inline void promote_older_distance(xzd_bit_reader& bits,
                                                          xzd_lzma_model& model, uint32_t state) {
    uint32_t chosen = model.rep1;
    if (bits.bit(model.probabilities.is_rep_g1[state])) {
        chosen = model.rep2;
        if (bits.bit(model.probabilities.is_rep_g2[state])) {
            chosen = model.rep3;
            model.rep3 = model.rep2;
        }
        model.rep2 = model.rep1;
    }
    model.rep1 = model.rep0;
    model.rep0 = chosen;
}

// Returns the length of a new or a repeated match and leaves its distance in rep0.
[[gnu::always_inline]] inline uint32_t decode_match(xzd_bit_reader& bits, xzd_lzma_model& model,
                                                    uint32_t pos_state, uint32_t& state) {
    xzd_probabilities& probabilities = model.probabilities;

    if (!bits.bit(probabilities.is_rep[state])) {
        state = state_after_match(state);
        model.rep3 = model.rep2;
        model.rep2 = model.rep1;
        model.rep1 = model.rep0;
        const uint32_t length = xzd_lzma_decode_length(bits, probabilities.match_len, pos_state);
        model.rep0 = decode_distance(bits, probabilities, length);
        return length;
    }

    if (bits.bit(probabilities.is_rep_g0[state])) {
        promote_older_distance(bits, model, state);
    } else if (!bits.bit(probabilities.is_rep0_long[state][pos_state])) {
        state = state_after_short_repeat(state);
        return 1;
    }
    state = state_after_long_repeat(state);
    return xzd_lzma_decode_length(bits, probabilities.rep_len, pos_state);
}

} // namespace

void xzd_lzma_reset(xzd_lzma_model& model) {
    model.rep0 = model.rep1 = model.rep2 = model.rep3 = 0;
    model.state = 0;
    model.pending_len = 0;
    std::fill_n(reinterpret_cast<xzd_probability*>(&model.probabilities),
                sizeof(xzd_probabilities) / sizeof(xzd_probability), xzd_certainty / 2);
}

bool xzd_lzma_decode_symbols(xzd_lzma_model& model, xzd_range_decoder& rc, xzd_window& window) {
    xzd_bit_reader bits{rc};
    xzd_window out = window;
    uint32_t state = model.state;
    const uint8_t* const in_limit = rc.in + rc.in_limit;

    while (out.pos < out.limit && bits.next() <= in_limit) {
        const uint32_t pos_state = out.pos & model.pos_mask;
        if (!bits.bit(model.probabilities.is_match[state][pos_state])) {
            decode_literal(bits, model, out, state);
            continue;
        }
        uint32_t length = decode_match(bits, model, pos_state, state);
        if (!out.reaches(model.rep0)) return false;
        xzd_window_repeat(out, length, model.rep0);
        model.pending_len = length;
    }

    bits.normalise();
    bits.save_to(rc);
    window.filled = window.pos = out.pos;
    model.state = state;
    return true;
}
