#include "uefi/memory/protection.h"

#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/memory_attribute.h"
#include "uefi/text/console.h"

void uefi_protect_image_ranges(phys_addr image_base, uint32_t image_length, uint32_t code_length) {
    const auto memory = locate_protocol<efi_memory_attribute_protocol>();
    if (!memory) return;

    uint64_t attributes = 0;
    const efi_status status =
        memory->GetMemoryAttributes(memory.get(), image_base, image_length, &attributes);
    if (failed(status)) {
        uefi_report(UEFI_WARNING "Failed to retrieve memory attributes for image region: 0x%lx\n",
                    status);
        return;
    }

    // Read-only first, so that the code is never both writable and newly executable.
    if (failed(memory->SetMemoryAttributes(memory.get(), image_base, code_length, EFI_MEMORY_RO))) {
        uefi_report(UEFI_WARNING "Failed to remap code region read-only\n");
        return;
    }

    if (attributes & EFI_MEMORY_XP) {
        if (failed(memory->ClearMemoryAttributes(memory.get(), image_base, code_length,
                                                 EFI_MEMORY_XP)))
            uefi_report(UEFI_WARNING "Failed to remap code region executable\n");
    } else if (failed(memory->SetMemoryAttributes(memory.get(), image_base + code_length,
                                                  image_length - code_length, EFI_MEMORY_XP))) {
        uefi_report(UEFI_WARNING "Failed to remap data region non-executable\n");
    }
}
