// Chooses a graphics device, sets the mode that was asked for and describes it to the kernel.
#pragma once

#include "uefi/graphics/display_info.h"

// The installed record; or none, silently, if no device has a framebuffer.
pool_ptr<uefi_display_info> uefi_set_up_graphics();

// `handles_size` comes from probe_handles. On failure the record is untouched. A mode that cannot
// be set is no failure: the record then describes the current one.
efi_status uefi_init_framebuffer(uefi_display_info& record, efi_uintn handles_size);
