// Measures what the stub hands the kernel into the TPM.
#pragma once

#include "support/address.h"
#include "uefi/firmware/types.h"

enum uefi_event_number : uint32_t { uefi_event_initrd, uefi_event_load_options };

// EFI_UNSUPPORTED, silently, if the firmware cannot measure. Any other failure has been reported.
efi_status uefi_measure_into_pcr(phys_addr data, uint32_t size, uefi_event_number event);
