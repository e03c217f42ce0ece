#include "decoder/crc32.h"

#include "image/got.h"
#include "support/bytes.h"

uint32_t xzd_crc32_table[256];

void xzd_crc32_build_table() {
    constexpr uint32_t reflected_polynomial = 0xedb88320;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t remainder = byte;
        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder >> 1) ^ (remainder & 1 ? reflected_polynomial : 0);
        boot_got.crc32_table[byte] = remainder;
    }
}

uint32_t xzd_crc32_update(const uint8_t* data, uint32_t len, uint32_t crc) {
    const auto step = [table = boot_got.crc32_table](uint32_t value) {
        return table[value & 0xff] ^ (value >> 8);
    };

    crc = ~crc;
    for (; len > 0 && !is_word_aligned(data); --len) crc = step(crc ^ *data++);

    // One load brings four bytes, and each step shifts the next of them into place.
    const auto* word = reinterpret_cast<const aliasing_word*>(data);
    const auto* const words_end = word + len / 4;
#pragma GCC unroll 2
    while (word != words_end) crc = step(step(step(step(crc ^ *word++))));

    for (uint32_t i = len & ~3U; i < len; ++i) crc = step(crc ^ data[i]);
    return ~crc;
}
