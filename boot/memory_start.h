// Where RAM starts, by the device tree of a legacy boot loader. This runs before the fix-up, with
// the MMU off: no variable, no absolute address, no unaligned access.
#pragma once

#include "support/address.h"

// The estimate if it lies in a bank, or if `boot_params` is no usable tree. Otherwise the start of
// the lowest usable bank, rounded up to 2 MiB.
extern "C" phys_addr boot_find_memory_start(phys_addr estimate, const void* boot_params);

// The root's "#address-cells" or "#size-cells"; 1 if it has none.
uint32_t boot_fdt_root_cells(const void* tree, const char* name);

// A number of one or two cells.
uint64_t boot_fdt_read_cells(const uint8_t* cells, uint32_t count);
