#include "uefi/exit/leave.h"

#include "uefi/exit/pci.h"
#include "uefi/firmware/system.h"
#include "uefi/options/command_line.h"

efi_status uefi_leave_boot_services(efi_handle image_handle, void* context,
                                    uefi_exit_callback callback) {
    if (uefi_opt_disable_pci_dma) uefi_stop_pci_bus_masters();

    const auto map = uefi_read_mem_map(true);
    if (!map) return map.status();
    if (auto status = callback(*map, context); failed(status)) return status;

    uefi_exit_was_called = true;
    const efi_status first_attempt = boot_services().ExitBootServices(image_handle, map->map_key);
    if (first_attempt != EFI_INVALID_PARAMETER) return first_attempt;

    // One of the firmware's events changed the map after we read it. The first attempt has stopped
    // those events, so one more is enough.
    if (auto status = uefi_refresh_mem_map(*map); failed(status)) return status;
    if (auto status = callback(*map, context); failed(status)) return status;
    return boot_services().ExitBootServices(image_handle, map->map_key);
}
