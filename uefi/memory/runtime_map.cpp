#include "uefi/memory/runtime_map.h"

#include <cstring>

#include "support/integers.h"
#include "uefi/firmware/system.h"

namespace {

constexpr uint64_t first_virtual_address = 512 * MiB;
constexpr uint64_t not_mapped = UINT64_MAX;

// A range keeps its offset within 64 KiB, and a large aligned one its alignment, so that the kernel
// can map it with pages or sections of any size.
uint64_t take_virtual_address(uint64_t& cursor, const efi_memory_descriptor& range) {
    constexpr uint32_t small = 64 * KiB;
    constexpr uint32_t large = 2 * MiB;

    const uint64_t offset = range.PhysicalStart % small;
    const uint64_t size = offset + range.NumberOfPages * EFI_PAGE_SIZE;
    const bool is_large = range.PhysicalStart % large == 0 && size >= large;

    const uint64_t start = align_up(cursor, is_large ? large : small);
    cursor = start + size;
    return start + offset;
}

} // namespace

efi_status uefi_alloc_runtime_map(uefi_runtime_map& runtime_map) {
    if (auto status = uefi_probe_mem_map(runtime_map.shape); failed(status)) return status;
    runtime_map.descriptors =
        pool_ptr<uint8_t>::allocate(efi_memory_type::loader_data, runtime_map.shape.buffer_size);
    return runtime_map.descriptors.status();
}

void uefi_build_runtime_map(uefi_mem_map& map, uefi_runtime_map& runtime_map) {
    uint64_t cursor = first_virtual_address;
    runtime_map.runtime_count = 0;

    for (efi_memory_descriptor& range : map) {
        if (!(range.Attribute & EFI_MEMORY_RUNTIME)) continue;
        range.VirtualStart = range.PhysicalStart;

        const uint32_t used = runtime_map.runtime_count * map.descriptor_size;
        if (runtime_map.descriptors.size() - used < map.descriptor_size) continue;

        range.VirtualStart = take_virtual_address(cursor, range);
        memcpy(runtime_map.descriptors.get() + used, &range, map.descriptor_size);
        ++runtime_map.runtime_count;
    }
}

void uefi_set_virtual_address_map(uefi_mem_map& map, const uefi_runtime_map& runtime_map) {
    const uefi_mem_map_shape& shape = runtime_map.shape;
    const efi_status status = runtime_services().SetVirtualAddressMap(
        runtime_map.runtime_count * shape.descriptor_size, shape.descriptor_size,
        shape.descriptor_version,
        reinterpret_cast<efi_memory_descriptor*>(runtime_map.descriptors.get()));
    if (!failed(status)) return;

    for (efi_memory_descriptor& range : map)
        if (range.Attribute & EFI_MEMORY_RUNTIME) range.VirtualStart = not_mapped;
}
