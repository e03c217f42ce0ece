#include "uefi/memory/map.h"

#include "uefi/firmware/system.h"

efi_status uefi_probe_mem_map(uefi_mem_map_shape& shape) {
    // Allocating the buffer can itself split a range, and the firmware's events allocate too.
    constexpr uint32_t spare_descriptors = 32;

    shape = {};
    efi_uintn key = 0;
    if (boot_services().GetMemoryMap(&shape.buffer_size, nullptr, &key, &shape.descriptor_size,
                                     &shape.descriptor_version) != EFI_BUFFER_TOO_SMALL)
        return EFI_LOAD_ERROR;
    shape.buffer_size += spare_descriptors * shape.descriptor_size;
    return EFI_SUCCESS;
}

pool_ptr<uefi_mem_map> uefi_read_mem_map(bool install) {
    uefi_mem_map_shape shape;
    if (auto status = uefi_probe_mem_map(shape); failed(status)) return status;

    auto map = pool_ptr<uefi_mem_map>::allocate(install ? efi_memory_type::acpi_reclaim
                                                        : efi_memory_type::loader_data,
                                                sizeof(uefi_mem_map) + shape.buffer_size);
    if (!map) return map;

    // Installing a table may change the map, so that comes first.
    efi_status status = install ? map.install_as_table(QUARN_EFI_EXIT_MAP_TABLE_GUID) : EFI_SUCCESS;
    if (failed(status)) return status;

    map->buffer_size = shape.buffer_size;
    status = uefi_refresh_mem_map(*map);
    if (failed(status)) return status;
    return map;
}

efi_status uefi_refresh_mem_map(uefi_mem_map& map) {
    map.map_size = map.buffer_size;
    return boot_services().GetMemoryMap(
        &map.map_size, reinterpret_cast<efi_memory_descriptor*>(map.descriptors), &map.map_key,
        &map.descriptor_size, &map.descriptor_version);
}
