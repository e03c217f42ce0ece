#pragma once

#include <cstdint>

// What the POSIX cksum command prints, so that a host can check it. It shares nothing with the
// decoder's CRC.
uint32_t cksum(const uint8_t* data, uint32_t size);
