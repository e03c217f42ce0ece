// A file that another component provides.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

struct efi_device_path;

struct efi_load_file2_protocol {
    static constexpr efi_guid guid = "4006c0c1-fcb3-403e-996d-4a6c8724e06d"_guid;

    efi_status (*LoadFile)(efi_load_file2_protocol*, const efi_device_path* path,
                           efi_boolean boot_policy, efi_uintn* size, void* buffer);
};
