/*
 * Grows 16 bytes of noise to the size asked for, in rounds that copy from earlier output, change
 * one of the last eight bytes and fill up the word.
 */
#include "tests/decoder/samples.h"

#include <random>

bytes kernel_like(size_t size) {
    std::mt19937 random{size};
    const auto of_any_magnitude = [&](uint32_t bits) {
        const uint32_t limit = 2 << random() % bits;
        return random() % limit;
    };

    bytes data = noise(16);
    while (data.size() < size) {
        const size_t distance = 1 + of_any_magnitude(18) % data.size();
        for (size_t left = of_any_magnitude(size < 4096 ? 5 : 9); left > 0; --left)
            data.push_back(data[data.size() - distance]);
        // The noise at the start keeps this index in range even if the round copied nothing.
        data[data.size() - 1 - random() % 8] = random();
        while (data.size() % 4 != 0) data.push_back(random());
        // The size is a multiple of four here, so 0xeb becomes the top byte of a little-endian
        // word, as in an ARM BL.
        if (random() % 4 == 0) data.back() = 0xeb;
    }
    data.resize(size);
    return data;
}
