#include "uefi/graphics/display_info.h"

#include <bit>

namespace {

constexpr uint8_t firmware_framebuffer = 0x70;
constexpr uint32_t caps_always = 1 << 0;
constexpr uint32_t caps_base_above_4_gib = 1 << 1;

efi_pixel_bitmask masks_of(const efi_graphics_output_mode_information& info) {
    if (info.PixelFormat == PixelBitMask) return info.PixelInformation;
    if (info.PixelFormat == PixelRedGreenBlueReserved8BitPerColor)
        return {0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000};
    return {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
}

// Bits that no field uses take room too, up to the end of the last byte.
uint32_t bytes_per_pixel(const efi_pixel_bitmask& masks) {
    const auto [red, green, blue, reserved] = masks;
    return (std::bit_width(red | green | blue | reserved) + 7) / 8;
}

} // namespace

pool_ptr<uefi_display_info> uefi_new_display_info() {
    auto record = pool_ptr<uefi_display_info>::allocate(efi_memory_type::acpi_reclaim);
    if (!record) return record;
    *record = {};
    if (auto status = record.install_as_table(QUARN_EFI_DISPLAY_INFO_GUID); failed(status))
        return status;
    return record;
}

void uefi_drop_display_info(pool_ptr<uefi_display_info>& record) {
    record.release();
}

void uefi_describe_framebuffer(uefi_display_info& record,
                               const efi_graphics_output_protocol_mode& mode) {
    const efi_graphics_output_mode_information& info = *mode.Info;
    record.display_type = firmware_framebuffer;
    record.fb_width = info.HorizontalResolution;
    record.fb_height = info.VerticalResolution;
    record.fb_base_lo = mode.FrameBufferBase;
    record.fb_base_hi = mode.FrameBufferBase >> 32;
    record.fb_caps = caps_always | (record.fb_base_hi != 0 ? caps_base_above_4_gib : 0);
    record.fb_pages = 1;

    const efi_pixel_bitmask masks = masks_of(info);
    uefi_mask_to_field(masks.RedMask, record.red_field_pos, record.red_field_size);
    uefi_mask_to_field(masks.GreenMask, record.green_field_pos, record.green_field_size);
    uefi_mask_to_field(masks.BlueMask, record.blue_field_pos, record.blue_field_size);
    uefi_mask_to_field(masks.ReservedMask, record.rsvd_field_pos, record.rsvd_field_size);

    record.fb_depth = record.red_field_size + record.green_field_size + record.blue_field_size +
                      record.rsvd_field_size;
    record.fb_stride = info.PixelsPerScanLine * bytes_per_pixel(masks);
    record.fb_size = uint32_t{record.fb_stride} * record.fb_height;
}

void uefi_mask_to_field(uint32_t mask, uint8_t& field_pos, uint8_t& field_size) {
    field_pos = mask == 0 ? 0 : std::countr_zero(mask);
    field_size = std::bit_width(mask) - field_pos;
}
