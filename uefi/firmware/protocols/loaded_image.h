// What the firmware knows of the running image.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

struct efi_loaded_image_protocol {
    static constexpr efi_guid guid = "5b1b31a1-9562-11d2-8e3f-00a0c969723b"_guid;

    uint32_t Revision;
    efi_unused ParentHandle, SystemTable;
    efi_handle DeviceHandle;
    efi_unused FilePath, Reserved;
    uint32_t LoadOptionsSize;
    const void* LoadOptions;
};

EFI_ASSERT_OFFSET(efi_loaded_image_protocol, DeviceHandle, 12);
EFI_ASSERT_OFFSET(efi_loaded_image_protocol, LoadOptionsSize, 24);
