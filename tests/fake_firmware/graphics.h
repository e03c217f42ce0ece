// A graphics device.
#pragma once

#include "tests/fake_firmware/handles.h"
#include "uefi/firmware/protocols/graphics_output.h"

namespace fake {

enum pixel_format { rgb = 0, bgr = 1, bit_mask = 2, blit_only = 3 };

struct video_mode {
    uint32_t width;
    uint32_t height;
    int32_t format = bgr;
    efi_pixel_bitmask masks = {};
    uint32_t padding = 0; // Pixels behind each line.
};

// Five bits of red, six of green and five of blue, 16 bits in all, for a mode with the format
// bit_mask.
inline constexpr efi_pixel_bitmask masks_565{0xf800, 0x07e0, 0x001f, 0};

class graphics_device : public efi_graphics_output_protocol {
public:
    explicit graphics_device(std::vector<video_mode> modes, uint32_t current = 0);

    // A null interface is enough, since the handle database goes by whether the name is in the
    // map.
    void show_console() { handle_->protocols["console-out-device"] = nullptr; }

private:
    efi_status query_mode(uint32_t number, efi_uintn* size,
                          efi_graphics_output_mode_information** info);
    efi_status set_mode(uint32_t number);
    void switch_to(uint32_t number);

    std::vector<video_mode> modes_;
    // The base class points here, so the object has to stay where it was built.
    efi_graphics_output_protocol_mode state_{};
    efi_handle handle_;
};

} // namespace fake
