// The initial RAM disk.
#pragma once

#include "support/address.h"
#include "uefi/firmware/protocols/loaded_image.h"

// Names both the kernel's table and the device path on which a RAM disk may be offered to us.
constexpr efi_guid QUARN_EFI_INITRD_MEDIA_GUID = "5568e427-68fc-4f3d-ac74-ca555231cc68"_guid;

struct uefi_initrd_table {
    phys_addr initrd_base;
    uint32_t initrd_size;
};

// Loads the RAM disk offered on that device path or, if there is none, the "initrd=" files, and
// installs the table. Having nothing to load is a success; a failure has been reported. The limits
// are those of uefi_load_option_files. `image` and `installed` may be null.
efi_status uefi_obtain_initrd(const efi_loaded_image_protocol* image, phys_addr soft_limit,
                              phys_addr hard_limit, const uefi_initrd_table** installed);
