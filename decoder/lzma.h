// LZMA symbols, that is literals, matches and repeated matches, and the model that predicts them.
#pragma once

#include "decoder/range_decoder.h"
#include "decoder/window.h"

// The most input that one symbol and the normalisation after it can read.
inline constexpr uint32_t xzd_input_margin = 21;

inline constexpr uint32_t xzd_lzma_states = 12;
inline constexpr uint32_t xzd_max_position_bits = 4;        // pb
inline constexpr uint32_t xzd_max_literal_context_bits = 4; // lc + lp
inline constexpr uint32_t xzd_pos_states = 1 << xzd_max_position_bits;

struct xzd_length_model {
    xzd_probability choice;
    xzd_probability choice2;
    xzd_probability low[xzd_pos_states][8];
    xzd_probability mid[xzd_pos_states][8];
    xzd_probability high[256];
};

struct xzd_probabilities {
    xzd_probability is_match[xzd_lzma_states][xzd_pos_states];
    xzd_probability is_rep[xzd_lzma_states];
    xzd_probability is_rep_g0[xzd_lzma_states];
    xzd_probability is_rep_g1[xzd_lzma_states];
    xzd_probability is_rep_g2[xzd_lzma_states];
    xzd_probability is_rep0_long[xzd_lzma_states][xzd_pos_states];
    xzd_probability dist_slot[4][64];
    xzd_probability dist_extra[114];
    xzd_probability dist_align[16];
    xzd_length_model match_len;
    xzd_length_model rep_len;
    xzd_probability literal[1 << xzd_max_literal_context_bits][3 * 256];
};

static_assert(sizeof(xzd_probabilities) == 14'134 * sizeof(xzd_probability));

struct xzd_lzma_model {
    uint32_t rep0, rep1, rep2, rep3; // The latest match distances, newest first.
    uint32_t state;                  // The kinds of the latest symbols.
    uint32_t pending_len;            // The part of a match that the window limit cut off.
    uint32_t lc;
    uint32_t literal_pos_mask;
    uint32_t pos_mask;
    xzd_probabilities probabilities;
};

// Forgets all that the model has learnt. Its properties (lc and the masks) stay.
void xzd_lzma_reset(xzd_lzma_model& model);

// Decodes until the window reaches its limit or the input passes its own. xzd_input_margin bytes
// must be readable after the input limit. False: a match reached outside the window.
bool xzd_lzma_decode_symbols(xzd_lzma_model& model, xzd_range_decoder& rc, xzd_window& window);
