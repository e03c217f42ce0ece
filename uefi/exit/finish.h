// The stub's last step.
#pragma once

#include "support/address.h"
#include "uefi/firmware/protocols/loaded_image.h"

// Builds the device tree, leaves boot services and hands over to the loader. Returns only on
// failure; uefi_exit_was_called then tells whether the firmware may still be used.
efi_status uefi_finish_and_enter(efi_handle image_handle, const efi_loaded_image_protocol& image,
                                 phys_addr image_addr, const char* cmdline);
