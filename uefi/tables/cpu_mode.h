// Tells the kernel in what state the firmware ran the stub, at its start and at its end.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

constexpr efi_guid QUARN_EFI_CPU_MODE_TABLE_GUID = "ef79e4aa-3c3d-4989-b902-07a943e550d2"_guid;

// In HYP mode the control register is HSCTLR.
struct uefi_cpu_mode_table {
    uint32_t entry_cpsr;
    uint32_t entry_sctlr;
    uint32_t exit_cpsr;
    uint32_t exit_sctlr;
};

extern uefi_cpu_mode_table* uefi_cpu_mode_table_ptr;

// Installs the table, unless the kernel cannot run on this processor. A failure has been reported.
efi_status uefi_check_cpu_features();

// Completes the table. Calls no firmware.
void uefi_note_cpu_state_at_exit();
