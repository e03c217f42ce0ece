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

// The decoder during a run: a local copy, inlined throughout, which lives in three registers.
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

    [[gnu::always_inline]] void normalise() {
        if (range_ < 1 << 24) [[unlikely]] {
            range_ <<= 8;
            code_ = code_ << 8 | *next_++;
        }
    }

    // One bit, which moves its probability a 32nd of the way towards what it turned out to be.
    [[gnu::always_inline]] bool bit(xzd_probability& probability) {
        normalise();
        const uint32_t chance = probability;
        const uint32_t bound = (range_ >> xzd_probability_bits) * chance;
        if (code_ < bound) {
            range_ = bound;
            probability = chance + ((xzd_certainty - chance) >> 5);
            return false;
        }
        range_ -= bound;
        code_ -= bound;
        probability = chance - (chance >> 5);
        return true;
    }

    // A number, highest bit first. The bits so far, behind a leading 1, index the next probability.
    template <uint32_t Bits>
    [[gnu::always_inline]] uint32_t tree(xzd_probability* probabilities) {
        uint32_t node = 1;
#pragma GCC unroll 8
        for (uint32_t i = 0; i < Bits; ++i) node = 2 * node + bit(probabilities[node]);
        return node - (1 << Bits);
    }

    // The same with the lowest bit first. `root` is the probability of node 1.
    [[gnu::always_inline]] uint32_t reverse_tree(xzd_probability* root, uint32_t bits) {
        uint32_t node = 1;
        uint32_t value = 0;
#pragma GCC unroll 5
        for (uint32_t i = 0; i < bits; ++i) {
            if (bit(root[node - 1])) {
                node = 2 * node + 1;
                value += 1 << i;
            } else {
                node = 2 * node;
            }
        }
        return value;
    }

    // Appends `count` bits, at least one, that are as likely to be 0 as 1.
    [[gnu::always_inline]] uint32_t append_direct_bits(uint32_t value, uint32_t count) {
        do {
            normalise();
            range_ >>= 1;
            value *= 2;
            if (static_cast<int32_t>(code_ - range_) >= 0) {
                code_ -= range_;
                ++value;
            }
        } while (--count != 0);
        return value;
    }

private:
    uint32_t range_;
    uint32_t code_;
    const uint8_t* next_;
};
