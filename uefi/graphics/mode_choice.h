// Which of a device's modes uefi_video_request asks for.
#pragma once

#include "uefi/firmware/protocols/graphics_output.h"

// A mode is of use to the kernel only if it has a framebuffer.
constexpr bool is_usable(const efi_graphics_output_mode_information& info) {
    return info.PixelFormat <= PixelBitMask;
}

// Bits per pixel: for a bit-mask mode, the span of all four masks together.
uint8_t uefi_mode_depth(efi_graphics_pixel_format pixel_format,
                        const efi_pixel_bitmask& pixel_information);

// If the request cannot be met, reports that and returns the current mode.
uint32_t uefi_choose_mode(efi_graphics_output_protocol& device);
