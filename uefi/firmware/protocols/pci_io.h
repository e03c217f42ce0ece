// One PCI function.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

enum class efi_pci_io_width : uint32_t { uint16 = 1 };

struct efi_pci_io_protocol {
    static constexpr efi_guid guid = "4cf5b200-68b8-4ca5-9eec-b23e3f50029a"_guid;

    using config_access = efi_status (*)(efi_pci_io_protocol*, efi_pci_io_width, uint32_t offset,
                                         efi_uintn count, void* buffer);

    efi_unused PollMem, PollIo, Mem[2], Io[2];
    struct {
        config_access Read;
        config_access Write;
    } Pci;
    efi_unused CopyMem, Map, Unmap, AllocateBuffer, FreeBuffer, Flush;
    efi_status (*GetLocation)(efi_pci_io_protocol*, efi_uintn* segment, efi_uintn* bus,
                              efi_uintn* device, efi_uintn* function);
};

EFI_ASSERT_OFFSET(efi_pci_io_protocol, Pci, 0x18);
EFI_ASSERT_OFFSET(efi_pci_io_protocol, GetLocation, 0x38);
