// Boot images, made as a user would make them, and the places inside them.
#pragma once

#include "tests/harness/process.h"

// The image that scripts/build-image makes of `kernel`, with options such as {"--xz"}.
bytes build_image(std::span<const uint8_t> kernel, const command& options = {});

// The link alone, which takes any bytes for a payload and any number for their decompressed size.
bytes link_image(std::span<const uint8_t> payload, uint32_t kernel_size);

// Where a global symbol of the code, the read-only data or boot_payload lies in every image. What
// follows the payload moves with its size, so asking for that throws, as an unknown name does.
uint32_t symbol_offset(std::string_view name);

// The places that move with the payload, found as a boot loader would find them.
struct image_layout {
    explicit image_layout(std::span<const uint8_t> image);

    uint32_t size_word, data, bss, bss_end, stack_top, heap_end;
};
