// The virtual addresses at which the kernel will call the firmware's runtime services.
#pragma once

#include "uefi/memory/map.h"

// The argument of SetVirtualAddressMap. It is allocated early and filled at the last moment.
struct uefi_runtime_map {
    pool_ptr<uint8_t> descriptors;
    uefi_mem_map_shape shape;
    uint32_t runtime_count;
};

efi_status uefi_alloc_runtime_map(uefi_runtime_map& runtime_map);

// Gives each runtime range of `map` its virtual address and copies it to `runtime_map`. A range for
// which there is no room keeps its physical address, so all do if nothing was allocated, as under
// "efi=novamap". Calls no firmware.
void uefi_build_runtime_map(uefi_mem_map& map, uefi_runtime_map& runtime_map);

// For after the exit. If the firmware refuses, the runtime ranges of `map` say so to the kernel.
void uefi_set_virtual_address_map(uefi_mem_map& map, const uefi_runtime_map& runtime_map);
