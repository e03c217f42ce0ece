// The firmware's memory map.
#pragma once

#include "uefi/firmware/pool.h"

constexpr efi_guid QUARN_EFI_EXIT_MAP_TABLE_GUID = "800f683f-d08b-423a-a293-965c3c6fe2b4"_guid;

// Steps by the firmware's descriptor size, which need not be ours.
struct descriptor_iterator {
    uint8_t* position;
    uint32_t stride;

    efi_memory_descriptor& operator*() const {
        return *reinterpret_cast<efi_memory_descriptor*>(position);
    }

    void operator++() { position += stride; }
    bool operator==(const descriptor_iterator& other) const { return position == other.position; }
};

// A range of descriptors. The kernel receives the last one read, so the layout is fixed.
struct uefi_mem_map {
    uint32_t map_size;
    uint32_t descriptor_size;
    uint32_t descriptor_version;
    uint32_t map_key;
    uint32_t buffer_size;
    alignas(8) uint8_t descriptors[];

    descriptor_iterator begin() { return {descriptors, descriptor_size}; }

    descriptor_iterator end() {
        return {descriptors + map_size / descriptor_size * descriptor_size, descriptor_size};
    }
};

static_assert(offsetof(uefi_mem_map, descriptors) == 24 && sizeof(uefi_mem_map) == 24);

struct uefi_mem_map_shape {
    efi_uintn buffer_size; // Enough for the map as it is, and for it to grow a little.
    efi_uintn descriptor_size;
    uint32_t descriptor_version;
};

efi_status uefi_probe_mem_map(uefi_mem_map_shape& shape);

// With `install`, the record becomes the kernel's exit-map table.
pool_ptr<uefi_mem_map> uefi_read_mem_map(bool install);

// Reads the map into a record that exists. Allowed after a refused ExitBootServices.
efi_status uefi_refresh_mem_map(uefi_mem_map& map);
