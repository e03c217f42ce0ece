// The options that the stub itself obeys. The kernel receives the whole line all the same.
#pragma once

#include "uefi/firmware/types.h"

inline constexpr uint32_t uefi_cmdline_limit = 1024; // With the NUL.

extern bool uefi_opt_noinitrd;
extern bool uefi_opt_novamap;
extern bool uefi_opt_disable_pci_dma;

// Sets the flags above, uefi_console_level and uefi_video_request. Unknown options are ignored; the
// only failure is a lack of memory.
efi_status uefi_apply_cmdline_options(const char* cmdline);
