// The decoder's one entry. It uses the loader's heap and boot_got, so it runs after the fix-up.
#pragma once

#include <cstdint>
#include <optional>

using xzd_error_callback = void (*)(const char* message);

// Decodes the XZ stream at the start of `in` into `out`. With an expected size, no byte more is
// written and any other length is corrupt; without one, the caller vouches for the room.
//
// Returns 0, or releases its memory, calls the callback once and returns -1.
int xzd_decompress_buffer(const uint8_t* in, uint32_t in_len, uint8_t* out,
                          xzd_error_callback error_callback,
                          std::optional<uint32_t> expected_size = std::nullopt);
