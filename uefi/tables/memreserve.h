// The head of a list of memory reservations. The stub leaves it empty; the kernel, which cannot
// install a table itself, may add to it.
#pragma once

#include "uefi/firmware/guid.h"

constexpr efi_guid QUARN_EFI_MEMRESERVE_CONFIG_TABLE_GUID =
    "888eb0c6-8ede-4ff5-a8f0-9aee5cb977c2"_guid;

struct uefi_memreserve_header {
    int32_t rsv_size;
    int32_t rsv_count;
    uint64_t rsv_next;
};

static_assert(sizeof(uefi_memreserve_header) == 16);

// Reports its own failures.
void uefi_install_memreserve_table();
