// The symbol loop, where nearly all of the boot time goes. Everything here is inlined into
// xzd_lzma_decode_symbols, which works on local copies: a byte stored to the window might alias
// anything in memory, but not a register.
#include "decoder/lzma.h"

#include <algorithm>

namespace {

// A state tells the kinds of the latest symbols. Below this one, the very latest was a literal.
constexpr uint32_t first_match_state = 7;

constexpr bool follows_literal(uint32_t state) {
    return state < first_match_state;
}

constexpr uint8_t literal_successor[xzd_lzma_states] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

constexpr uint32_t state_after_literal(uint32_t state) {
    return literal_successor[state];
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

uint32_t xzd_lzma_decode_length(xzd_bit_reader& bits, xzd_length_model& model, uint32_t pos_state) {
    uint32_t base = shortest_match;
    xzd_probability* tree = model.low[pos_state];
    if (bits.bit(model.choice)) {
        if (bits.bit(model.choice2)) return shortest_match + 16 + bits.looped_tree(model.high, 8);
        base += 8;
        tree = model.mid[pos_state];
    }
    return base + bits.unrolled_tree<3>(tree);
}

// A slot gives a distance's two highest bits and the number of bits below them.
uint32_t decode_distance(xzd_bit_reader& bits, xzd_probabilities& model, uint32_t length) {
    constexpr uint32_t first_slot_with_low_bits = 4;
    constexpr uint32_t first_slot_with_direct_bits = 14;
    constexpr uint32_t align_bits = 4;

    const uint32_t length_class = std::min<uint32_t>(length - shortest_match, 3);
    const uint32_t slot = bits.unrolled_tree<6>(model.dist_slot[length_class]);
    if (slot < first_slot_with_low_bits) return slot;

    const uint32_t low_bits = slot / 2 - 1;
    const uint32_t base = (2 + (slot & 1)) << low_bits;
    if (slot < first_slot_with_direct_bits) {
        // These trees lie back to back, each without the unused entry before its root.
        return bits.looped_reverse_tree(&model.dist_extra[base - slot] - 1, low_bits, base);
    }
    const uint32_t middle = bits.direct_bits(low_bits - align_bits) << align_bits;
    return bits.unrolled_reverse_tree<align_bits>(model.dist_align, base + middle);
}

// After a match, the byte that would have continued it predicts the literal. Until the first wrong
// prediction, each bit is decoded with the twin tree for the predicted value. Returns the number of
// bits still to decode.
uint32_t follow_match_byte(xzd_bit_reader& bits, xzd_tree_node& node, uint32_t match_byte) {
    constexpr uint32_t expecting_0 = 0x100;
    constexpr uint32_t expecting_1 = 0x200;

    uint32_t bits_left = 8;
    do {
        --bits_left;
        if (match_byte & 1 << bits_left) {
            if (!bits.descend(node, expecting_1)) break;
        } else {
            if (bits.descend(node, expecting_0)) break;
        }
    } while (bits_left != 0);
    return bits_left;
}

uint8_t decode_literal(xzd_bit_reader& bits, xzd_lzma_model& model, const xzd_window& window,
                       uint32_t state) {
    uint32_t previous = 0;
    if (window.filled() != 0) [[likely]]
        previous = window.byte_at(0);
    const uint32_t context =
        ((window.pos & model.literal_pos_mask) << model.lc) + (previous >> (8 - model.lc));
    xzd_tree_node node{model.probabilities.literal[context]};

    // In a match state rep0 has passed the distance check.
    const uint32_t bits_left =
        follows_literal(state) ? 8 : follow_match_byte(bits, node, window.byte_at(model.rep0));

    // One unrolled tree, entered at any depth.
    switch (bits_left) {
    case 8: bits.descend(node); [[fallthrough]];
    case 7: bits.descend(node); [[fallthrough]];
    case 6: bits.descend(node); [[fallthrough]];
    case 5: bits.descend(node); [[fallthrough]];
    case 4: bits.descend(node); [[fallthrough]];
    case 3: bits.descend(node); [[fallthrough]];
    case 2: bits.descend(node); [[fallthrough]];
    case 1: bits.descend(node);
    }
    return node.number();
}

// Moves the chosen one of rep1 to rep3 to the front.
void promote_older_distance(xzd_bit_reader& bits, xzd_lzma_model& model, uint32_t state) {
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
uint32_t decode_match(xzd_bit_reader& bits, xzd_lzma_model& model, uint32_t pos_state,
                      uint32_t& state) {
    xzd_probabilities& probabilities = model.probabilities;

    const bool repeated = bits.bit(probabilities.is_rep[state]);
    if (!repeated) {
        state = state_after_match(state);
        model.rep3 = model.rep2;
        model.rep2 = model.rep1;
        model.rep1 = model.rep0;
    } else {
        if (bits.bit(probabilities.is_rep_g0[state])) {
            promote_older_distance(bits, model, state);
        } else if (!bits.bit(probabilities.is_rep0_long[state][pos_state])) {
            state = state_after_short_repeat(state);
            return 1;
        }
        state = state_after_long_repeat(state);
    }
    const uint32_t length = xzd_lzma_decode_length(
        bits, repeated ? probabilities.rep_len : probabilities.match_len, pos_state);
    if (!repeated) model.rep0 = decode_distance(bits, probabilities, length);
    return length;
}

} // namespace

void xzd_lzma_reset(xzd_lzma_model& model) {
    model.rep0 = model.rep1 = model.rep2 = model.rep3 = 0;
    model.state = 0;
    model.pending_len = 0;
    std::fill_n(reinterpret_cast<xzd_probability*>(&model.probabilities),
                sizeof(xzd_probabilities) / sizeof(xzd_probability), xzd_certainty / 2);
}

[[gnu::flatten]] bool xzd_lzma_decode_symbols(xzd_lzma_model& model, xzd_range_decoder& rc,
                                              xzd_window& window) {
    xzd_bit_reader bits{rc};
    xzd_window out = window;
    uint32_t state = model.state;
    const uint8_t* const in_limit = rc.in + rc.in_limit;

    while (out.pos < out.limit && bits.next() <= in_limit) {
        const uint32_t pos_state = out.pos & model.pos_mask;
        if (!bits.bit(model.probabilities.is_match[state][pos_state])) {
            out.put(decode_literal(bits, model, out, state));
            state = state_after_literal(state);
            continue;
        }
        const uint32_t length = decode_match(bits, model, pos_state, state);
        if (!out.reaches(model.rep0)) return false;
        xzd_window_repeat(out, length, model.rep0, model.pending_len);
    }

    bits.normalise();
    bits.save_to(rc);
    window.pos = out.pos;
    model.state = state;
    return true;
}
