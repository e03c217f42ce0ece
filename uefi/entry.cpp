// The UEFI stub's main flow: a boot loader's work, done through the firmware.
//
// All of the stub runs before the fix-up, so it uses neither boot_got nor the BSS. A successful
// boot never returns, and so leaves whatever the owners on this stack hold to the kernel.
#include "uefi/entry.h"

#include "support/integers.h"
#include "uefi/exit/finish.h"
#include "uefi/firmware/lookup.h"
#include "uefi/graphics/framebuffer.h"
#include "uefi/memory/placement.h"
#include "uefi/options/command_line.h"
#include "uefi/options/load_options.h"
#include "uefi/tables/cpu_mode.h"
#include "uefi/tables/initrd.h"
#include "uefi/tables/memreserve.h"
#include "uefi/tables/seed.h"
#include "uefi/text/console.h"
#include "uefi/tpm/event_log.h"

namespace {

// The options that the stub obeys when the firmware gives none.
constexpr char builtin_cmdline[] = "";

pool_ptr<char> uefi_prepare_cmdline(const efi_loaded_image_protocol& image) {
    auto cmdline = uefi_load_options_to_utf8(image);
    if (!cmdline) {
        uefi_report(UEFI_ERROR "getting command line via LOADED_IMAGE_PROTOCOL\n");
        return EFI_OUT_OF_RESOURCES;
    }

    efi_status status = EFI_SUCCESS;
    if (*cmdline == '\0') status = uefi_apply_cmdline_options(builtin_cmdline);
    if (!failed(status)) status = uefi_apply_cmdline_options(cmdline.get());
    if (failed(status)) {
        uefi_report(UEFI_ERROR "Failed to parse options\n");
        return status;
    }
    return cmdline;
}

// The RAM disk has to lie in the memory that the kernel maps from its first moments on.
phys_addr initrd_limit(phys_addr image_addr) {
    return saturate_to_32_bits(align_down<uint64_t>(image_addr, 4 * MiB) + 512 * MiB);
}

bool firmware_can_set_virtual_map() {
    const auto* properties = static_cast<const efi_rt_properties_table*>(
        uefi_find_config_table(EFI_RT_PROPERTIES_TABLE_GUID));
    return !properties ||
           (properties->RuntimeServicesSupported & EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP);
}

efi_status uefi_run_stub(efi_handle image_handle, const efi_loaded_image_protocol& image,
                         phys_addr image_addr, const char* cmdline) {
    if (auto status = uefi_check_cpu_features(); failed(status)) return status;

    // The kernel can start without any of these.
    const auto display = uefi_set_up_graphics();
    uefi_collect_event_log();
    ignore(uefi_obtain_initrd(&image, highest_address, initrd_limit(image_addr), nullptr));
    ignore(uefi_install_seed_table());
    if (!firmware_can_set_virtual_map()) uefi_opt_novamap = true;
    uefi_install_memreserve_table();

    return uefi_finish_and_enter(image_handle, image, image_addr, cmdline);
}

} // namespace

efi_status uefi_image_entry(efi_handle image_handle, efi_system_table* system_table) {
    uefi_system_table = system_table;
    if (system_table->Hdr.Signature != EFI_SYSTEM_TABLE_SIGNATURE) return EFI_INVALID_PARAMETER;

    const auto image = handle_protocol<efi_loaded_image_protocol>(image_handle);
    if (!image) {
        uefi_report(UEFI_ERROR "Failed to get loaded image protocol\n");
        return image.status();
    }

    const auto cmdline = uefi_prepare_cmdline(*image);
    if (!cmdline) return cmdline.status();

    uefi_report(UEFI_INFO "Booting Quarn Kernel...\n");
    uefi_kernel_placement kernel{};
    if (auto status = uefi_place_kernel(kernel); failed(status)) {
        uefi_report(UEFI_ERROR "Failed to relocate kernel\n");
        return status;
    }
    return uefi_run_stub(image_handle, *image, kernel.image_addr, cmdline.get());
}
