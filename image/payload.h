// What the image knows of its kernel. Both are readable before the fix-up.
#pragma once

#include <cstdint>

extern "C" {

// The decompressed size: a little-endian word directly behind the stream, at any alignment.
extern const uint8_t boot_payload_size[4];

// The memory that the kernel needs behind its last byte.
extern const uint32_t boot_kernel_zero_fill_size;
}
