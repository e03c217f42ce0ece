// A seed for the kernel's random numbers. No byte of it is left in memory that is given back.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

// Names the table, and is the vendor of the variable "RandomSeed".
constexpr efi_guid QUARN_EFI_ENTROPY_TABLE_GUID = "1ce1e5bc-7ceb-42f2-81e5-8aadf180f57b"_guid;

struct uefi_seed_table {
    uint32_t seed_size;
    uint8_t seed_bytes[];
};

// Joins bytes from the firmware's generator, the variable "RandomSeed" and the table of an earlier
// loader. With nothing from the first two, the earlier table stays as it is.
efi_status uefi_install_seed_table();

// Bytes from the generator's default algorithm. The boot itself has no use for this.
efi_status uefi_rng_fill(uint32_t size, uint8_t* buffer);
