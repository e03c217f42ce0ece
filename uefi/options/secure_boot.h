// Whether the command line may name a device tree.
#pragma once

enum uefi_secure_boot_state {
    uefi_secure_boot_unknown = 1,
    uefi_secure_boot_disabled = 2,
    uefi_secure_boot_enabled = 3,
};

// Reports any state but the disabled one.
uefi_secure_boot_state uefi_query_secure_boot_state();
