#include "tests/bare_metal/cksum.h"

uint32_t cksum(const uint8_t* data, uint32_t size) {
    uint32_t table[256];
    for (uint32_t byte = 0; byte < 256; ++byte) {
        table[byte] = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            table[byte] = table[byte] << 1 ^ (table[byte] >> 31 ? 0x04c11db7 : 0);
    }

    uint32_t crc = 0;
    const auto add = [&](uint8_t byte) { crc = crc << 8 ^ table[crc >> 24 ^ byte]; };
    for (uint32_t i = 0; i < size; ++i) add(data[i]);
    for (; size != 0; size >>= 8) add(size);
    return ~crc;
}
