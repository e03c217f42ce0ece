#include "uefi/tables/memreserve.h"

#include "uefi/firmware/pool.h"
#include "uefi/text/console.h"

void uefi_install_memreserve_table() {
    auto header = pool_ptr<uefi_memreserve_header>::allocate(efi_memory_type::loader_data);
    if (!header) {
        uefi_report(UEFI_ERROR "Failed to allocate memreserve entry!\n");
        return;
    }
    *header = {};
    if (failed(header.install_as_table(QUARN_EFI_MEMRESERVE_CONFIG_TABLE_GUID))) {
        uefi_report(UEFI_ERROR "Failed to install memreserve config table!\n");
        return;
    }
    header.leave_to_kernel();
}
