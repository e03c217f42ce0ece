// The range decoder of LZMA. It checks no bound: any bytes decode to some bits, and the chunk
// decoder keeps enough readable input ahead of it.
#pragma once

#include <cstdint>

// The chance, in 2048ths, that the next bit is 0.
using xzd_probability = uint16_t;

inline constexpr uint32_t xzd_probability_bits = 11;
inline constexpr uint32_t xzd_certainty = 1 << xzd_probability_bits;

// Every LZMA chunk begins with this many bytes of `code`.
inline constexpr uint32_t xzd_range_start_bytes = 5;

// The decoder between two runs of the symbol loop.
struct xzd_range_decoder {
    uint32_t range;
    uint32_t code;
    uint32_t start_bytes_left;
    const uint8_t* in;
    uint32_t in_pos;
    uint32_t in_limit; // No symbol starts beyond this position.

    void restart() {
        range = 0xffffffff;
        code = 0;
        start_bytes_left = xzd_range_start_bytes;
    }
};

// A node of a binary tree of probabilities. Its number, a 1 followed by the bits that led to it, is
// its index in the tree. We keep its address instead: a halfword load cannot scale an index.
class xzd_tree_node {
public:
    explicit xzd_tree_node(xzd_probability* tree)
        : tree_(reinterpret_cast<uintptr_t>(tree)), address_(tree_ + unit) {}

    uint32_t number() const { return (address_ - tree_) / unit; }
    xzd_probability* probability() const { return reinterpret_cast<xzd_probability*>(address_); }

    void move_to_child_0() { address_ = 2 * address_ - tree_; }
    void move_to_sibling() { address_ += unit; }

private:
    static constexpr uintptr_t unit = sizeof(xzd_probability);
    uintptr_t tree_;
    uintptr_t address_;
};

// The decoder during a run: a local copy that lives in three registers. Each unrolled bit costs
// some 80 bytes of code and saves some three instructions, so only the busy trees are unrolled.
class xzd_bit_reader {
public:
    explicit xzd_bit_reader(const xzd_range_decoder& rc)
        : range_(rc.range), code_(rc.code), next_(rc.in + rc.in_pos) {}

    void save_to(xzd_range_decoder& rc) const {
        rc.range = range_;
        rc.code = code_;
        rc.in_pos = next_ - rc.in;
    }

    const uint8_t* next() const { return next_; }

    void normalise() {
        if (range_ < 1 << 24) [[unlikely]] {
            range_ <<= 8;
            code_ = code_ << 8 | *next_++;
        }
    }

    bool bit(xzd_probability& probability) {
        bool value = false;
        decode(probability, [&] { value = true; });
        return value;
    }

    // Decodes a bit and moves on to the child that it chooses. The probability is the node's own,
    // or that of its twin in a tree `ahead` entries further on.
    bool descend(xzd_tree_node& node, uint32_t ahead = 0) {
        xzd_probability& probability = node.probability()[ahead];
        bool value = false;
        node.move_to_child_0();
        decode(probability, [&] {
            node.move_to_sibling();
            value = true;
        });
        return value;
    }

    // A number, highest bit first.
    template <uint32_t Bits>
    uint32_t unrolled_tree(xzd_probability* tree) {
        xzd_tree_node node{tree};
#pragma GCC unroll 8
        for (uint32_t i = 0; i < Bits; ++i) descend(node);
        return node.number() - (1 << Bits);
    }

    uint32_t looped_tree(xzd_probability* tree, uint32_t bits) {
        xzd_tree_node node{tree};
        while (node.number() < 1U << bits) descend(node);
        return node.number() - (1 << bits);
    }

    // Adds a number, lowest bit first, to `base`.
    template <uint32_t Bits>
    uint32_t unrolled_reverse_tree(xzd_probability* tree, uint32_t base) {
        xzd_tree_node node{tree};
#pragma GCC unroll 8
        for (uint32_t i = 0; i < Bits; ++i)
            if (descend(node)) base += 1 << i;
        return base;
    }

    uint32_t looped_reverse_tree(xzd_probability* tree, uint32_t bits, uint32_t base) {
        xzd_tree_node node{tree};
        for (uint32_t weight = 1; bits > 0; --bits, weight *= 2)
            if (descend(node)) base += weight;
        return base;
    }

    // A number of at least one bit, each as likely to be 0 as 1.
    uint32_t direct_bits(uint32_t bits) {
        uint32_t value = 0;
        uint32_t weight = 1 << (bits - 1);
        do {
            normalise();
            range_ >>= 1;
            if (static_cast<int32_t>(code_ - range_) >= 0) {
                code_ -= range_;
                value += weight;
            }
        } while (weight >>= 1);
        return value;
    }

private:
    // One bit, which moves its probability a 32nd of the way towards what it turned out to be. What
    // depends on the bit goes into `if_one`, so that it needs no second branch.
    void decode(xzd_probability& probability, auto if_one) {
        normalise();
        uint32_t chance = probability;
        uint32_t range = (range_ >> xzd_probability_bits) * chance;
        if (code_ < range) {
            chance += (xzd_certainty - chance) >> 5;
        } else {
            code_ -= range;
            range = range_ - range;
            chance -= chance >> 5;
            if_one();
        }
        range_ = range;
        probability = chance;
    }

    uint32_t range_;
    uint32_t code_;
    const uint8_t* next_;
};
