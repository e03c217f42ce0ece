// What libfdt's headers ask of their environment, for the ARM build.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

using fdt16_t = uint16_t;
using fdt32_t = uint32_t;
using fdt64_t = uint64_t;

constexpr fdt32_t cpu_to_fdt32(uint32_t value) {
    return __builtin_bswap32(value);
}

constexpr fdt64_t cpu_to_fdt64(uint64_t value) {
    return __builtin_bswap64(value);
}
