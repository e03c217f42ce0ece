#include "uefi/exit/finish.h"

#include <libfdt.h>

#include "boot/uefi_handover.h"
#include "support/libfdt/stack_guard.h"
#include "uefi/exit/device_tree.h"
#include "uefi/exit/leave.h"
#include "uefi/memory/runtime_map.h"
#include "uefi/options/command_line.h"
#include "uefi/tables/cpu_mode.h"
#include "uefi/text/console.h"

namespace {

// A failure releases these from the last to the first.
struct uefi_exit_context {
    uefi_mem_map* exit_map;
    uefi_runtime_map runtime_map;
    uefi_fdt_source source;
    page_block new_fdt;
};

efi_status uefi_exit_fill_map_props(uefi_mem_map& map, void* exit_context) {
    auto& context = *static_cast<uefi_exit_context*>(exit_context);
    context.exit_map = &map;
    uefi_build_runtime_map(map, context.runtime_map);
    return uefi_set_fdt_memory_map(context.new_fdt.data(), map);
}

efi_status try_to_enter(efi_handle image_handle, const efi_loaded_image_protocol& image,
                        phys_addr image_addr, const char* cmdline) {
    uefi_exit_context context{};
    if (!uefi_opt_novamap) {
        if (auto status = uefi_alloc_runtime_map(context.runtime_map); failed(status)) {
            uefi_report(UEFI_ERROR "Unable to retrieve UEFI memory map.\n");
            return status;
        }
    }

    if (failed(uefi_choose_fdt_source(image, cmdline, context.source))) return EFI_LOAD_ERROR;
    uefi_report(UEFI_INFO "Exiting boot services...\n");
    context.new_fdt = uefi_build_fdt(context.source, cmdline);
    if (!context.new_fdt) return EFI_LOAD_ERROR;

    if (failed(uefi_leave_boot_services(image_handle, &context, uefi_exit_fill_map_props))) {
        uefi_report(UEFI_ERROR "Exit boot services failed.\n");
        return EFI_LOAD_ERROR;
    }

    if (!uefi_opt_novamap) uefi_set_virtual_address_map(*context.exit_map, context.runtime_map);
    uefi_note_cpu_state_at_exit();
    boot_uefi_handover(image_addr, context.new_fdt.address(),
                       fdt_totalsize(context.new_fdt.data()));
}

} // namespace

efi_status uefi_finish_and_enter(efi_handle image_handle, const efi_loaded_image_protocol& image,
                                 phys_addr image_addr, const char* cmdline) {
    libfdt_bind_stack_guard();
    const efi_status status = try_to_enter(image_handle, image, image_addr, cmdline);
    uefi_report(UEFI_ERROR "Failed to update FDT and exit boot services\n");
    return status;
}
