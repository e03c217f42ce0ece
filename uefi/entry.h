#pragma once

#include "uefi/firmware/services.h"

// The PE entry point. It returns only on failure, and never with EFI_SUCCESS. Only the PE header
// refers to it, which the compiler cannot see.
extern "C" [[gnu::used]] efi_status uefi_image_entry(efi_handle image_handle,
                                                     efi_system_table* system_table);
