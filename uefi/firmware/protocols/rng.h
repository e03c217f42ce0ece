// The firmware's random numbers.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

constexpr efi_guid EFI_RNG_ALGORITHM_RAW = "e43176d7-b6e8-4827-b784-7ffdc4b68561"_guid;

struct efi_rng_protocol {
    static constexpr efi_guid guid = "3152bca5-eade-433d-862e-c01cdc291f44"_guid;

    efi_unused GetInfo;

    // A null algorithm is the firmware's default.
    efi_status (*GetRNG)(efi_rng_protocol*, const efi_guid* algorithm, efi_uintn size,
                         uint8_t* value);
};
