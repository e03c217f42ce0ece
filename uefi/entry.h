#pragma once

#include "uefi/firmware/services.h"

// The PE entry point. It returns only on failure, and never with EFI_SUCCESS.
extern "C" efi_status uefi_image_entry(efi_handle image_handle, efi_system_table* system_table);
