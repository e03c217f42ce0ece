// Finds the volume of a file that the command line names.
#pragma once

#include <array>

#include "uefi/firmware/file.h"
#include "uefi/firmware/protocols/device_path.h"
#include "uefi/firmware/protocols/loaded_image.h"

using uefi_file_name = std::array<char16_t, 256>; // Always terminated.

// Null until it has been located once.
extern efi_device_path_from_text_protocol* uefi_text_to_device_path;

// If `name` is a device path in text form, opens the root of that volume and cuts the name down to
// the path on it. Otherwise opens the root of the volume that the image came from.
efi_status uefi_open_volume_of(const efi_loaded_image_protocol& image, uefi_file_name& name,
                               file_handle& root);
