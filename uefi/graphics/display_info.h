// Tells the kernel where the firmware's framebuffer is and how its pixels are laid out.
#pragma once

#include "uefi/firmware/pool.h"
#include "uefi/firmware/protocols/graphics_output.h"

constexpr efi_guid QUARN_EFI_DISPLAY_INFO_GUID = "e03fc20a-85dc-406e-b90e-4ab502371d95"_guid;

struct [[gnu::packed, gnu::aligned(4)]] uefi_display_info {
    uint8_t reserved0[15];
    uint8_t display_type;
    uint8_t reserved1[2];
    uint16_t fb_width;
    uint16_t fb_height;
    uint16_t fb_depth;
    uint32_t fb_base_lo;
    uint32_t fb_size;
    uint8_t reserved2[4];
    uint16_t fb_stride;
    uint8_t red_field_size, red_field_pos;
    uint8_t green_field_size, green_field_pos;
    uint8_t blue_field_size, blue_field_pos;
    uint8_t rsvd_field_size, rsvd_field_pos;
    uint8_t reserved3[4];
    uint16_t fb_pages;
    uint8_t reserved4[2];
    uint32_t fb_caps;
    uint32_t fb_base_hi;
    uint8_t reserved5[2];
};

static_assert(offsetof(uefi_display_info, fb_stride) == 0x24);
static_assert(offsetof(uefi_display_info, fb_caps) == 0x36);
static_assert(sizeof(uefi_display_info) == 64);

// A record of zeros, already installed as a table. A failure is not reported.
pool_ptr<uefi_display_info> uefi_new_display_info();

// Removes the table and frees the record, as the end of the owner's scope would.
void uefi_drop_display_info(pool_ptr<uefi_display_info>& record);

// Values too large for their fields keep their low bits.
void uefi_describe_framebuffer(uefi_display_info& record,
                               const efi_graphics_output_protocol_mode& mode);

// The span from the mask's lowest bit to its highest; both 0 for an empty mask.
void uefi_mask_to_field(uint32_t mask, uint8_t& field_pos, uint8_t& field_size);
