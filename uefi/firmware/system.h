// The firmware that started us.
#pragma once

#include "uefi/firmware/services.h"

extern efi_system_table* uefi_system_table;

// Set just before the first call of ExitBootServices. Even a refused call may have shut part of the
// firmware down, so from then on the console is silent and no owner releases anything.
extern bool uefi_exit_was_called;

// Out of line: a call is smaller than reaching a variable relative to the pc.
[[gnu::noinline]] inline efi_boot_services& boot_services() {
    return *uefi_system_table->BootServices;
}

inline efi_runtime_services& runtime_services() {
    return *uefi_system_table->RuntimeServices;
}

// The first configuration table with this GUID, or null.
void* uefi_find_config_table(const efi_guid& guid);
