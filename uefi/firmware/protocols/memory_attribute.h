// Access rights of memory ranges.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

struct efi_memory_attribute_protocol {
    static constexpr efi_guid guid = "f4560cf6-40ec-4b4a-a192-bf1d57d0b189"_guid;

    efi_status (*GetMemoryAttributes)(efi_memory_attribute_protocol*, efi_physical_address base,
                                      uint64_t length, uint64_t* attributes);
    efi_status (*SetMemoryAttributes)(efi_memory_attribute_protocol*, efi_physical_address base,
                                      uint64_t length, uint64_t attributes);
    efi_status (*ClearMemoryAttributes)(efi_memory_attribute_protocol*, efi_physical_address base,
                                        uint64_t length, uint64_t attributes);
};

EFI_ASSERT_SIZE(efi_memory_attribute_protocol, 12);
