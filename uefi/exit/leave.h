// Leaving boot services.
#pragma once

#include "uefi/memory/map.h"

// Sees the final memory map before each attempt to leave. It must not call the firmware, which
// would make that map stale.
using uefi_exit_callback = efi_status (*)(uefi_mem_map& map, void* context);

// Installs the final memory map as a table and leaves. After a failure, uefi_exit_was_called tells
// whether the firmware may still be used.
efi_status uefi_leave_boot_services(efi_handle image_handle, void* context,
                                    uefi_exit_callback callback);
