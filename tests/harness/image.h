// Boot images, made as a user would make them, and the places inside them.
#pragma once

#include "tests/harness/process.h"

// The image that scripts/build-image makes of `kernel`, with options such as {"--xz"}.
bytes build_image(std::span<const uint8_t> kernel, const command& options = {});

// Where a global symbol of the code, the read-only data or boot_payload lies in every image. What
// follows the payload moves with its size, so asking for that throws, as an unknown name does.
uint32_t symbol_offset(std::string_view name);
