// The device tree for the kernel: where it comes from, and what the stub adds to it.
#pragma once

#include "uefi/firmware/protocols/loaded_image.h"
#include "uefi/memory/map.h"
#include "uefi/memory/pages.h"

struct uefi_fdt_source {
    const void* tree = nullptr;
    uint32_t size = 0; // 0: there is none, and the new tree starts empty.
    page_block file;   // Owns the tree if it came from "dtb=".
};

// The firmware's own tree; null if it has none or, with a message, a bad one.
const void* uefi_firmware_fdt(uint32_t& size);

// Prefers a "dtb=" file to the firmware's tree, unless secure boot may be on. A failure has been
// reported.
efi_status uefi_choose_fdt_source(const efi_loaded_image_protocol& image, const char* cmdline,
                                  uefi_fdt_source& source);

// The new tree, packed, with placeholders for the memory map. A failure has been reported.
page_block uefi_build_fdt(const uefi_fdt_source& source, const char* cmdline);

// Fills the placeholders in. Calls no firmware.
efi_status uefi_set_fdt_memory_map(void* tree, const uefi_mem_map& map);
