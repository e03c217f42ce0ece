// A copy of the TPM event log for the kernel. The firmware's own does not outlive boot services.
#pragma once

#include "uefi/firmware/protocols/measurement.h"

constexpr efi_guid QUARN_EFI_MEASURED_BOOT_LOG_GUID = "b7799cb0-eca2-4943-9667-1fae07b747fa"_guid;

struct uefi_event_log_table {
    uint32_t log_size;
    uint32_t final_events_bytes; // So much of the final-events table is in the copy already.
    uint8_t format_version;
    uint8_t log_bytes[];
};

static_assert(offsetof(uefi_event_log_table, log_bytes) == 9 && sizeof(uefi_event_log_table) == 12);

// Installs the table if the firmware has a log. Only a lack of memory is reported.
void uefi_collect_event_log();

// Installs nothing for a log that does not lie wholly below 4 GiB. `final_events` may be null.
void uefi_copy_event_log_table(efi_event_log_format format_version, efi_physical_address location,
                               efi_physical_address last_entry,
                               const efi_final_events_table* final_events);
