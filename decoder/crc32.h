// The CRC-32 of the XZ file format.
#pragma once

#include <cstdint>

// For boot_got, through which it is used.
extern "C" uint32_t xzd_crc32_table[256];

void xzd_crc32_build_table();

// Continues `crc` over the bytes. A fresh CRC starts from 0.
uint32_t xzd_crc32_update(const uint8_t* data, uint32_t len, uint32_t crc);
