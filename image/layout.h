// The sizes and distances that the file, the linker script and the code must agree on.
#pragma once

#include "support/shared_constant.h"

// Behind the loaded bytes come the BSS, the stack and the decompressor's heap.
SHARED_CONSTANT(boot_stack_size, 0x1000);
SHARED_CONSTANT(boot_heap_size, 0x10000);

// The kernel lies this far above the start of RAM, with the page table directly below it.
SHARED_CONSTANT(boot_kernel_offset, 0x8000);
SHARED_CONSTANT(boot_page_table_size, 0x4000);

// How much RAM, from its start, the page table makes cached and executable.
SHARED_CONSTANT(boot_window_size, 0x10000000);

// What the UEFI stub reserves from the kernel address on, for the kernel and its zero-filled area.
SHARED_CONSTANT(boot_uefi_kernel_room, 0x1ffb000);

// An image in the kernel's way moves this far beyond the kernel's end, rounded down.
SHARED_CONSTANT(boot_relocation_gap, 0x900);
SHARED_CONSTANT(boot_relocation_alignment, 0x100);

SHARED_CONSTANT(boot_pe_section_alignment, 0x1000);
SHARED_CONSTANT(boot_pe_file_alignment, 0x200);
